/*
 * Turns the lines of the two list files into what the main window shows. TakeField is the shared
 * splitter: it shortens the caller's view as it goes, so calling it twice yields type and date and
 * leaves the description, with any further "#" intact.
 */
#include "update/core/update_list.h"

namespace quorvane::update {
namespace {

// Cuts the text up to the first "#" off the front of rest and returns it
// without the "#"; without a "#" the field is empty and rest stays whole.
std::string TakeField(std::string_view& rest) {
    const std::size_t hash = rest.find('#');
    if (hash == std::string_view::npos) {
        return {};
    }
    std::string field(rest.substr(0, hash));
    rest.remove_prefix(hash + 1);
    return field;
}

}  // namespace

std::string InstalledDateText(const LineList& lastUpd) {
    if (lastUpd.empty()) {
        throw EmptyFileError("lastupd.dat is empty");
    }
    std::string_view line = lastUpd.front();
    const std::size_t hash = line.find('#');
    if (hash != std::string_view::npos) {
        line.remove_prefix(hash + 1);
    }
    return std::string(line.substr(0, kMaxDateLength));
}

// "critical#05.03#Part #2" gives "critical", "05.03" and "Part #2"; "05.03#Text" gives type
// "05.03", an empty date and "Text".
UpdateRecord SplitUpdateRecord(std::string_view line) {
    UpdateRecord record;
    record.type = TakeField(line);
    record.date = TakeField(line);
    record.description = std::string(line);
    return record;
}

std::string MarkUpType(const std::string& type) {
    if (type == "critical") {
        return "<FONT color=\"clRed\"><B><I>" + type + "</I></B></FONT>";
    }
    if (type == "NEW VERSION") {
        return "<FONT color=\"clRed\"><B>" + type + "</B></FONT>";
    }
    return type;
}

// Comparing with MarkUpType's own output keeps the two in step when the markup changes.
bool IsMarkedUpType(const std::string& cell) {
    return cell == MarkUpType("critical") || cell == MarkUpType("NEW VERSION");
}

std::vector<GridRow> BuildUpdateGrid(LineList newUpd) {
    std::vector<GridRow> rows(newUpd.size() + 3);
    rows[0] = {"Type", "Date", "Description"};
    for (std::size_t line = 3; line < newUpd.size(); ++line) {
        std::string& text = newUpd[line];
        std::string_view rest = text;
        std::string type = TakeField(rest);
        std::string date = TakeField(rest);
        // The description keeps the line's own buffer.
        text.erase(0, text.size() - rest.size());
        rows[line - 2] = {MarkUpType(type), std::move(date), std::move(text)};
    }
    return rows;
}

}  // namespace quorvane::update
