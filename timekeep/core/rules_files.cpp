#include "timekeep/core/rules_files.h"

#include "shared/codepage1251.h"
#include "shared/line_list.h"
#include "shared/os_calls.h"
#include "timekeep/core/grid_file.h"
#include "timekeep/core/save_if_changed.h"
#include "timekeep/core/unreadable_file.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <stdexcept>

namespace quorvane::timekeep {
namespace {

// A side file (check.txt, laststart.txt, the rule states) that is missing
// reads as no lines; one that is there but cannot be read reads so too, and
// is held by its name for the run: SaveRules never writes over it.
std::optional<LineList> LoadSideFile(const SchedulerFiles& files, const char* name,
                                     LoadRulesReport& report) {
    std::optional<UnreadableFile> unreadable;
    std::optional<LineList> lines = LoadLinesUnlessUnreadable(files.path(name), unreadable);
    if (unreadable) {
        report.unreadable.push_back(*unreadable);
        files.hold(name);
    }
    return lines;
}

// The rule states record: our own file beside rules.sg and check.txt. Its
// first line marks it; then one line per rule, "<1|0>,<fingerprint>", the
// state the rule had and the fingerprint of its cells when it was saved.
constexpr const char* kRuleStatesMark = "rule states 1";

}  // namespace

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

namespace {

std::string RuleStateLine(const RulesTable& table, int row, bool enabled) {
    return std::string(enabled ? "1" : "0") + "," + RowFingerprint(table, row);
}

// The states the record holds for each fingerprint, as many of each as it
// holds: rules alike in every cell share a fingerprint, and each of them
// takes one state of its own.
class RecordedStates {
public:
    explicit RecordedStates(const LineList& record) {
        for (std::size_t line = 1; line < record.size(); ++line) {
            const std::string& text = record[line];
            if (text.size() > 2 && (text[0] == '0' || text[0] == '1') && text[1] == ',') {
                ++counts_[text.substr(2)][text[0] == '1'];
            }
        }
    }

    // True, and that state used up, when the record holds it for the fingerprint.
    bool take(const std::string& fingerprint, bool enabled) {
        const auto found = counts_.find(fingerprint);
        if (found == counts_.end() || found->second[enabled] == 0) {
            return false;
        }
        --found->second[enabled];
        return true;
    }

private:
    std::map<std::string, std::array<int, 2>> counts_;
};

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

RulesTable ReadRulesKeepingDamagedCopy(const std::filesystem::path& path) {
    try {
        RulesTable table = ReadGridFile(path);
        // The scheduler always writes every column; a rule cut short of
        // them is damage, and the code that marks its cells would run off
        // the table.
        if (table.columnCount() < col::kCount) {
            throw GridFileError(Reason{ReasonKind::RulesColumns,
                                       {std::to_string(table.columnCount()),
                                        std::to_string(col::kCount), FromOsPath(path)}});
        }
        return table;
    } catch (const std::exception& error) {
        // The window starts with an empty table; a copy beside the file keeps
        // the user's rules for repair by hand, whatever the reason the file
        // could not be read (damage, or no memory for a huge size line).
        if (!KeepCopyAside(path)) {
            throw;
        }
        throw RulesKeptAsideError(
            Reason{ReasonKind::RulesKeptAside, {FromOsPath(path)}, {ReasonOf(error)}});
    }
}

}  // namespace

// A last-start date is taken only where its day is the grid's: rules.sg is
// saved before laststart.txt, so a crash between the saves leaves the grid's
// day the newer, and a day edited by hand is the user's word.
//
// A rule loads switched on only when check.txt says so and, where the rule
// states record is there, the record says so too for a rule of the same
// cells, wherever that rule stood: a row deleted or moved by hand, or a
// backup of rules.sg and check.txt put back, leaves every other rule as it
// was. The record is written before rules.sg and check.txt, so after a save
// cut short by a failed write or a kill, a rule whose cells or state changed
// in that save cannot be proven and loads switched off. A folder without the
// record (older versions) is decided by check.txt alone.
LoadRulesReport LoadRules(RulesTable& table, const SchedulerFiles& files) {
    LoadRulesReport report;
    const std::optional<LineList> checkLines = LoadSideFile(files, filename::kChecks, report);
    report.checkFileMissing = !checkLines;
    const LineList checks = checkLines.value_or(LineList{});
    RulesTable loaded = ReadRulesKeepingDamagedCopy(files.rules());
    const LineList dates = LoadSideFile(files, filename::kLastStarts, report).value_or(LineList{});
    const std::optional<LineList> record = LoadSideFile(files, filename::kRuleStates, report);
    // The switches and the record are one piece of state: saving one while
    // the other was never read would leave them disagreeing for good.
    if (files.isHeld(filename::kChecks) || files.isHeld(filename::kRuleStates)) {
        files.hold(filename::kChecks);
        files.hold(filename::kRuleStates);
    }
    // Only a record that is certainly not there leaves check.txt to decide alone.
    const bool recordThere = record || files.isHeld(filename::kRuleStates);
    const bool recordValid = record && !record->empty() && record->front() == kRuleStatesMark;
    RecordedStates recorded(recordValid ? *record : LineList{});

    const int end = loaded.firstEmptyProjectRow();
    for (int row = 1; row < end; ++row) {
        const std::size_t line = static_cast<std::size_t>(row - 1);
        // A rule without its line may have been switched off; starting its
        // module unasked is worse than waiting for the user to switch it on.
        CheckBox state = CheckBox::Unchecked;
        bool proven = true;
        if (line >= checks.size()) {
            ++report.rulesWithoutCheckLine;
            proven = false;
        } else if (recordThere) {
            const bool enabled = checks[line] != "0";
            if (recorded.take(RowFingerprint(loaded, row), enabled)) {
                state = enabled ? CheckBox::Checked : CheckBox::Unchecked;
            } else {
                ++report.rulesOutOfStep;
                proven = false;
            }
        } else {
            state = checks[line] == "0" ? CheckBox::Unchecked : CheckBox::Checked;
        }
        if (!proven) {
            report.switchedOff.push_back({row, loaded.text(col::kProject, row)});
        }
        loaded.setCheckBox(col::kProject, row, state);
        LocalDate date;
        if (line < dates.size() && ParseIsoDate(dates[line], date) &&
            std::to_string(date.day) == loaded.text(col::kLastStart, row)) {
            loaded.setLastStartDate(row, date);
        }
    }
    for (int row = end + 1; row < loaded.rowCount(); ++row) {
        if (!loaded.text(col::kProject, row).empty()) {
            report.afterTheEnd.push_back({row, loaded.text(col::kProject, row)});
        }
    }
    ReplaceKeepingHook(table, std::move(loaded));

    const KindNames kinds = KindNames::Load(files.types());
    for (int row = 1; row < end; ++row) {
        ColourKindCells(table, row, kinds.kindOf(table.text(col::kType, row)));
    }
    table.setRowCount(std::max(end, LastRowWithText(table) + 1) + 2);
    return report;
}

// The rule states go first (see LoadRules). A record that cannot be written
// does not stop the rest: without it a rule changed now only loads switched
// off at the next start, while a lost laststart.txt would run today's rules
// again. Any other failure stops the save there, so the files written before
// it are at most one save ahead of the rest. No save path is asked for a
// held file: under a store, asking may copy it there.
void SaveRules(const RulesTable& table, const SchedulerFiles& where) {
    const SchedulerFiles files = where.forSaving();
    const std::filesystem::path rulesFile = files.rules();
    RulesTable::SavedMark& mark = table.savedMark();
    const char* const sideFiles[] = {filename::kRuleStates, filename::kChecks,
                                     filename::kLastStarts};
    std::error_code error;
    bool unchanged = mark.rulesFile == rulesFile && mark.revision == table.revision() &&
                     os::Exists(rulesFile, error);
    for (const char* name : sideFiles) {
        unchanged = unchanged && (files.isHeld(name) || os::Exists(files.path(name), error));
    }
    if (unchanged) {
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
    auto save = [&files](const char* name, const LineList& lines) {
        try {
            SaveLinesIfChanged(files.path(name), lines);
        } catch (const HeldFileError&) {
            // left as it is for the rest of the run
        }
    };
    std::optional<std::string> recordFailure;
    try {
        save(filename::kRuleStates, states);
        mark.recordFailureTold = false;
    } catch (const FileError& failure) {
        recordFailure = failure.what();
    }
    WriteGridFile(table, rulesFile);
    save(filename::kChecks, checks);
    save(filename::kLastStarts, dates);
    if (recordFailure) {
        // The revision stays unmarked, so every save tries the record again;
        // the user hears of it once, not every minute.
        if (!mark.recordFailureTold) {
            mark.recordFailureTold = true;
            throw std::runtime_error(*recordFailure +
                                     "; the rules and their switches are saved without it, so "
                                     "a rule changed now loads switched off at the next start");
        }
        return;
    }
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
