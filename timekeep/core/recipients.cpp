/*
 * Keeps the recipients file in step with the rules and reads or replaces the addresses of one
 * record. Records are found by their whole head, from "$" to "!", so one name cannot match a
 * longer name that merely begins with it. Each change loads all lines, alters them in memory and
 * saves the whole list, so the other records pass through unchanged. Reading problems are handled
 * differently by each caller: held and returned at start, thrown by the sync, and turned into an
 * empty or false result for a single record.
 */
#include "timekeep/core/recipients.h"

#include "shared/codepage1251.h"
#include "shared/line_search.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace quorvane::timekeep {
namespace {

// A line's head is its text up to and including its first "!".
std::string HeadOf(const std::string& line) {
    // "$Alpha!x#" gives "$Alpha!". A line without "!" gives an empty head, which marks it as no
    // record.
    const std::size_t mark = line.find('!');
    return mark == std::string::npos ? std::string() : line.substr(0, mark + 1);
}

// Letters of code page 1251 folded to lower case: ASCII, Cyrillic A to YA
// (0xC0 to 0xDF), and YO (0xA8).
unsigned char FoldCase(unsigned char ch) {
    if (ch >= 'A' && ch <= 'Z') {
        return static_cast<unsigned char>(ch + ('a' - 'A'));
    }
    if (ch >= 0xC0 && ch <= 0xDF) {
        return static_cast<unsigned char>(ch + 0x20);
    }
    // YO lies outside the run of the other capitals, so its small letter is not 0x20 further on
    // and needs its own case.
    return ch == 0xA8 ? 0xB8 : ch;
}

// Compares folded byte values, not dictionary order: Cyrillic names follow ASCII ones, and YO
// comes before the other Cyrillic letters.
bool LessIgnoringCase(const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return FoldCase(static_cast<unsigned char>(x)) < FoldCase(static_cast<unsigned char>(y));
    });
}

std::string NameOfLine(const std::string& line) {
    // Drops the first character without checking that it is "$", then cuts at the first "!".
    std::string name = line.empty() ? std::string() : line.substr(1);
    const std::size_t mark = name.find('!');
    return mark == std::string::npos ? name : name.substr(0, mark);
}

}  // namespace

std::string RecordHead(const std::string& name) {
    return "$" + name + "!";
}

std::vector<std::string> AddressesOfRecord(const std::string& line) {
    std::vector<std::string> addresses;
    if (line.find('#') == std::string::npos) {
        return addresses;
    }
    // "$A!x#y#z" gives x and y, as z has no closing "#". A line without "!" is read from its
    // beginning, and two "#" in a row give an empty address.
    const std::size_t mark = line.find('!');
    // Walk the record once: a record may hold millions of addresses.
    std::size_t start = mark == std::string::npos ? 0 : mark + 1;
    for (std::size_t end = line.find('#', start); end != std::string::npos;
         end = line.find('#', start)) {
        addresses.emplace_back(line, start, end - start);
        start = end + 1;
    }
    return addresses;
}

std::optional<UnreadableFile> EnsureCommonEmailRecord(const SchedulerFiles& files) {
    std::optional<UnreadableFile> unreadable;
    std::optional<LineList> lines = LoadLinesUnlessUnreadable(files.recipients(), unreadable);
    if (unreadable) {
        // Every Add and Delete would meet it again; it is told once, at start.
        files.hold(filename::kRecipients);
        return unreadable;
    }
    try {
        if (!lines) {
            // Without the file, adding or deleting a rule fails on it and the
            // settings dialog lists no project to give addresses to.
            SaveLines(files.forSaving().recipients(), {RecordHead(kCommonRecordName)});
        } else if (IndexOfLineContaining(*lines, kCommonRecordName) < 0) {
            lines->push_back(RecordHead(kCommonRecordName));
            SaveLines(files.forSaving().recipients(), *lines);
        }
    } catch (const FileError&) {
        // Told when a rule is added, which needs the file.
    }
    // A failed write also ends here, so an empty result does not prove that the record exists.
    return std::nullopt;
}

std::vector<std::string> SyncEmailProjects(const RulesTable& rules,
                                           const std::filesystem::path& path) {
    LineList heads;
    const int end = rules.firstEmptyProjectRow();
    for (int row = 1; row < end; ++row) {
        heads.push_back(RecordHead(rules.text(col::kProject, row)));
    }
    LineList lines = LoadLines(path);
    // The search covers heads appended in earlier rounds, so two rules naming the same project add
    // one record.
    for (const std::string& head : heads) {
        if (IndexOfLineStartingWith(lines, head) < 0) {
            lines.push_back(head);
        }
    }
    // Removes lines without a head and records whose head begins none of the rules' heads. A
    // project "Go!Fast" has the head "$Go!Fast!" while its line yields only "$Go!", which still
    // begins it, so the record stays.
    std::erase_if(lines, [&](const std::string& line) {
        const std::string head = HeadOf(line);
        if (head.empty()) {
            return true;
        }
        return head.find(kCommonRecordName) == std::string::npos &&
               IndexOfLineStartingWith(heads, head) < 0;
    });
    // Saved in file order and even when nothing changed; only the returned names are sorted.
    SaveLines(path, lines);

    std::vector<std::string> names;
    names.reserve(lines.size());
    for (const std::string& line : lines) {
        names.push_back(NameOfLine(line));
    }
    // A stable sort keeps names that differ only in case in their file order.
    std::stable_sort(names.begin(), names.end(), LessIgnoringCase);
    return names;
}

std::vector<std::string> ReadRecipients(const std::filesystem::path& path,
                                        const std::string& name) {
    try {
        const LineList lines = LoadLines(path);
        const int index = IndexOfLineStartingWith(lines, RecordHead(name));
        return index < 0 ? std::vector<std::string>() : AddressesOfRecord(lines[index]);
    } catch (const FileError&) {
        return {};
    }
}

bool WriteRecipients(const std::filesystem::path& path, const std::string& name,
                     const std::vector<std::string>& addresses) {
    LineList lines;
    try {
        lines = LoadLines(path);
    } catch (const FileError&) {
        return false;
    }
    const int index = IndexOfLineStartingWith(lines, RecordHead(name));
    if (index < 0) {
        return false;
    }
    // The record is built anew, so its former addresses go. For Alpha with a and b it becomes
    // "$Alpha!a#b#", the form AddressesOfRecord takes apart; an empty list leaves the bare head.
    std::string record = RecordHead(name);
    for (const std::string& address : addresses) {
        record += address + "#";
    }
    lines[index] = record;
    // Outside the try block, so a failed write reaches the caller instead of becoming false.
    SaveLines(path, lines);
    return true;
}

}  // namespace quorvane::timekeep
