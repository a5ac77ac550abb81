#include "timekeep/core/rules_files.h"

#include "shared/codepage1251.h"
#include "shared/line_list.h"
#include "timekeep/core/grid_file.h"
#include "timekeep/core/save_if_changed.h"

#include <algorithm>
#include <filesystem>

namespace quorvane::timekeep {
namespace {

// A missing or unreadable side file reads as no lines.
LineList LoadLinesIfReadable(const std::string& path, bool& missing) {
    try {
        missing = false;
        return LoadLines(path);
    } catch (const FileError&) {
        missing = true;
        return {};
    }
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

// The window starts with an empty table when rules.sg cannot be used; a copy
// beside it keeps the user's rules for repair by hand, whatever the reason
// the file could not be read (damage, or no memory for a huge size line).
bool KeepCopyOfUnloadable(const std::string& path) {
    try {
        std::error_code ignored;
        if (!std::filesystem::exists(ToOsPath(path), ignored)) {
            return false;
        }
        WriteWholeFileAtomically(path + ".bad", ReadWholeFile(path));
        return true;
    } catch (const std::exception&) {
        return false;
    }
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
        if (!KeepCopyOfUnloadable(path)) {
            throw;
        }
        throw GridFileError(std::string(error.what()) + "; kept as \"" + path + ".bad\"");
    }
}

}  // namespace

// A last-start date is taken only where its day is the grid's: rules.sg is
// saved first, so a crash between the saves leaves the grid's day the newer,
// and a day edited by hand is the user's word.
LoadRulesReport LoadRules(RulesTable& table, const SchedulerFiles& files) {
    LoadRulesReport report;
    const LineList checks = LoadLinesIfReadable(files.checks(), report.checkFileMissing);
    RulesTable loaded = ReadRulesKeepingDamagedCopy(files.rules());
    bool noDates = false;
    const LineList dates = LoadLinesIfReadable(files.lastStarts(), noDates);

    const int end = loaded.firstEmptyProjectRow();
    for (int row = 1; row < end; ++row) {
        const std::size_t line = static_cast<std::size_t>(row - 1);
        // A rule without its line may have been switched off; starting its
        // module unasked is worse than waiting for the user to switch it on.
        CheckBox state = CheckBox::Unchecked;
        if (line < checks.size()) {
            state = checks[line] == "0" ? CheckBox::Unchecked : CheckBox::Checked;
        } else {
            ++report.rulesWithoutCheckLine;
        }
        loaded.setCheckBox(col::kProject, row, state);
        LocalDate date;
        if (line < dates.size() && ParseIsoDate(dates[line], date) &&
            std::to_string(date.day) == loaded.text(col::kLastStart, row)) {
            loaded.setLastStartDate(row, date);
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

void SaveRules(const RulesTable& table, const SchedulerFiles& where) {
    const SchedulerFiles files = where.forSaving();
    const std::string rulesFile = files.rules();
    RulesTable::SavedMark& mark = table.savedMark();
    std::error_code error;
    if (mark.rulesFile == rulesFile && mark.revision == table.revision() &&
        std::filesystem::exists(ToOsPath(rulesFile), error) &&
        std::filesystem::exists(ToOsPath(files.checks()), error) &&
        std::filesystem::exists(ToOsPath(files.lastStarts()), error)) {
        return;
    }
    WriteGridFile(table, rulesFile);
    LineList checks;
    LineList dates;
    const int end = table.firstEmptyProjectRow();
    for (int row = 1; row < end; ++row) {
        checks.push_back(table.ruleEnabled(row) ? "1" : "0");
        const auto date = table.lastStartDate(row);
        dates.push_back(date ? FormatIsoDate(*date) : std::string());
    }
    SaveLinesIfChanged(files.checks(), checks);
    SaveLinesIfChanged(files.lastStarts(), dates);
    mark = {rulesFile, table.revision()};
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
