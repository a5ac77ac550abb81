#include "timekeep/core/rules_files.h"

#include "shared/codepage1251.h"
#include "shared/line_list.h"
#include "timekeep/core/grid_file.h"
#include "timekeep/core/save_if_changed.h"
#include "timekeep/core/unreadable_file.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <stdexcept>

namespace quorvane::timekeep {
namespace {

// A side file (check.txt, laststart.txt, the rule states) that is missing
// reads as no lines; one that is there but cannot be read reads so too, and
// is held: SaveRules never writes over it.
std::optional<LineList> LoadSideFile(const std::string& path, LoadRulesReport& report,
                                     std::vector<std::string>& held) {
    std::optional<UnreadableFile> unreadable;
    std::optional<LineList> lines = LoadLinesUnlessUnreadable(path, unreadable);
    if (unreadable) {
        report.unreadable.push_back(*unreadable);
        held.push_back(path);
    }
    return lines;
}

// The rule states record: our own file beside rules.sg and check.txt. Its
// first line marks it; then one line per rule, "<1|0>,<fingerprint>", the
// state the rule had and the fingerprint of its cells when it was saved.
constexpr const char* kRuleStatesMark = "rule states 1";

std::string RuleStatesFile(const SchedulerFiles& files) {
    return files.path("rulestate.txt");
}

// Project, schedule and path of a row (not its last start, which a tick
// changes); each cell with its length, so no two rows run together alike,
// and as rules.sg holds it (a line break there is a blank).
std::string RowFingerprint(const RulesTable& table, int row) {
    std::uint64_t hash = 14695981039346656037ull;  // FNV-1a
    auto add = [&hash](std::string_view bytes) {
        for (char byte : bytes) {
            if (byte == '\r' || byte == '\n') {
                byte = ' ';
            }
            hash = (hash ^ static_cast<unsigned char>(byte)) * 1099511628211ull;
        }
    };
    for (int column = col::kProject; column <= col::kPath; ++column) {
        const std::string& text = table.text(column, row);
        add(std::to_string(text.size()));
        add(":");
        add(text);
    }
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
    return hex;
}

std::string RuleStateLine(const RulesTable& table, int row, bool enabled) {
    return std::string(enabled ? "1" : "0") + "," + RowFingerprint(table, row);
}

void ReplaceKeepingHook(RulesTable& table, RulesTable loaded) {
    auto hook = std::move(table.onChanged);
    table = std::move(loaded);
    table.onChanged = std::move(hook);
    if (table.onChanged) {
        table.onChanged(RulesTable::Change::Reset);
    }
}

// Rows below an empty Project cell are no rules, but they may still hold a
// user's rules (a Project text cleared by hand); trimming must not drop them.
int LastRowWithText(const RulesTable& table) {
    for (int row = table.rowCount() - 1; row > 0; --row) {
        for (int column = 0; column < table.columnCount(); ++column) {
            if (!table.text(column, row).empty()) {
                return row;
            }
        }
    }
    return 0;
}

RulesTable ReadRulesKeepingDamagedCopy(const std::string& path) {
    try {
        RulesTable table = ReadGridFile(path);
        // The scheduler always writes every column; a rule cut short of
        // them is damage, and the code that marks its cells would run off
        // the table.
        if (table.columnCount() < col::kCount) {
            throw GridFileError("The rules file has " + std::to_string(table.columnCount()) +
                                " columns instead of " + std::to_string(col::kCount) + ": \"" +
                                path + "\"");
        }
        return table;
    } catch (const std::exception& error) {
        // The window starts with an empty table; a copy beside the file keeps
        // the user's rules for repair by hand, whatever the reason the file
        // could not be read (damage, or no memory for a huge size line).
        if (!KeepCopyAside(path)) {
            throw;
        }
        throw RulesKeptAsideError(std::string(error.what()) + "; kept as \"" + path + ".bad\"");
    }
}

}  // namespace

// A last-start date is taken only where its day is the grid's: rules.sg is
// saved before laststart.txt, so a crash between the saves leaves the grid's
// day the newer, and a day edited by hand is the user's word.
//
// A rule loads switched on only when check.txt says so and, where the rule
// states record is there, the record says so too for a row of the same
// cells. The record is written before rules.sg and check.txt, so after a
// save cut short by a failed write or a kill, a rule whose row or state
// changed in that save cannot be proven and loads switched off. A folder
// without the record (older versions) is decided by check.txt alone.
LoadRulesReport LoadRules(RulesTable& table, const SchedulerFiles& files) {
    LoadRulesReport report;
    std::vector<std::string> held;
    const std::optional<LineList> checkLines = LoadSideFile(files.checks(), report, held);
    report.checkFileMissing = !checkLines;
    const LineList checks = checkLines.value_or(LineList{});
    RulesTable loaded = ReadRulesKeepingDamagedCopy(files.rules());
    const LineList dates = LoadSideFile(files.lastStarts(), report, held).value_or(LineList{});
    const std::string recordFile = RuleStatesFile(files);
    const std::optional<LineList> record = LoadSideFile(recordFile, report, held);
    // Only a record that is certainly not there leaves check.txt to decide alone.
    const bool recordThere =
        record || std::find(held.begin(), held.end(), recordFile) != held.end();
    const bool recordValid = record && !record->empty() && record->front() == kRuleStatesMark;

    const int end = loaded.firstEmptyProjectRow();
    for (int row = 1; row < end; ++row) {
        const std::size_t line = static_cast<std::size_t>(row - 1);
        // A rule without its line may have been switched off; starting its
        // module unasked is worse than waiting for the user to switch it on.
        CheckBox state = CheckBox::Unchecked;
        if (line >= checks.size()) {
            ++report.rulesWithoutCheckLine;
        } else if (recordThere) {
            const bool enabled = checks[line] != "0";
            const std::size_t recordLine = line + 1;
            if (recordValid && recordLine < record->size() &&
                (*record)[recordLine] == RuleStateLine(loaded, row, enabled)) {
                state = enabled ? CheckBox::Checked : CheckBox::Unchecked;
            } else {
                ++report.rulesOutOfStep;
            }
        } else {
            state = checks[line] == "0" ? CheckBox::Unchecked : CheckBox::Checked;
        }
        loaded.setCheckBox(col::kProject, row, state);
        LocalDate date;
        if (line < dates.size() && ParseIsoDate(dates[line], date) &&
            std::to_string(date.day) == loaded.text(col::kLastStart, row)) {
            loaded.setLastStartDate(row, date);
        }
    }
    ReplaceKeepingHook(table, std::move(loaded));
    table.savedMark().held = std::move(held);

    const KindNames kinds = KindNames::Load(files.types());
    for (int row = 1; row < end; ++row) {
        ColourKindCells(table, row, kinds.kindOf(table.text(col::kType, row)));
    }
    table.setRowCount(std::max(end, LastRowWithText(table) + 1) + 2);
    return report;
}

// The rule states go first (see LoadRules). A failure stops the save there,
// so the files written before it are at most one save ahead of the rest.
void SaveRules(const RulesTable& table, const SchedulerFiles& where) {
    const SchedulerFiles files = where.forSaving();
    const std::string rulesFile = files.rules();
    RulesTable::SavedMark& mark = table.savedMark();
    std::error_code error;
    if (mark.rulesFile == rulesFile && mark.revision == table.revision() &&
        std::filesystem::exists(ToOsPath(rulesFile), error) &&
        std::filesystem::exists(ToOsPath(files.checks()), error) &&
        std::filesystem::exists(ToOsPath(files.lastStarts()), error) &&
        std::filesystem::exists(ToOsPath(RuleStatesFile(files)), error)) {
        return;
    }
    LineList checks;
    LineList dates;
    LineList states{kRuleStatesMark};
    const int end = table.firstEmptyProjectRow();
    for (int row = 1; row < end; ++row) {
        checks.push_back(table.ruleEnabled(row) ? "1" : "0");
        const auto date = table.lastStartDate(row);
        dates.push_back(date ? FormatIsoDate(*date) : std::string());
        states.push_back(RuleStateLine(table, row, table.ruleEnabled(row)));
    }
    // A file that was there but could not be read at load is not written over.
    auto save = [&mark](const std::string& path, const LineList& lines) {
        if (std::find(mark.held.begin(), mark.held.end(), path) == mark.held.end()) {
            SaveLinesIfChanged(path, lines);
        }
    };
    try {
        save(RuleStatesFile(files), states);
    } catch (const FileError& error) {
        throw std::runtime_error(std::string(error.what()) +
                                 "; rules.sg and check.txt are left as they were");
    }
    WriteGridFile(table, rulesFile);
    save(files.checks(), checks);
    save(files.lastStarts(), dates);
    mark.rulesFile = rulesFile;
    mark.revision = table.revision();
}

void ResetOnDemandRules(RulesTable& table, const KindNames& kinds) {
    const int end = table.firstEmptyProjectRow();
    for (int row = 1; row < end; ++row) {
        if (kinds.kindOf(table.text(col::kType, row)) == RuleKind::OnDemand) {
            table.setText(col::kLastStart, row, "0");
        }
    }
}

}  // namespace quorvane::timekeep
