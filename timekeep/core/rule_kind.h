#pragma once

#include "shared/line_list.h"
#include "timekeep/core/rules_table.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace quorvane::timekeep {

// The kind of a rule is the index of its Type text among the lines of
// type.txt, so the order of these values is the order of that file.
enum class RuleKind { None = -1, Daily = 0, Weekly, Monthly, DayMultiple, Yearly, OnDemand };

// The lines of type.txt, read once for a whole pass over the rules rather
// than once per row.
class KindNames {
public:
    // Throws FileError when the file cannot be read.
    static KindNames Load(const std::filesystem::path& path);
    explicit KindNames(LineList lines) : lines_(std::move(lines)) {}

    RuleKind kindOf(std::string_view typeText) const;
    // The Type text of a kind; empty when type.txt has no such line.
    std::string nameOf(RuleKind kind) const;

private:
    LineList lines_;
};

inline constexpr Rgb kUnusedCellColour{230, 230, 230};
inline constexpr Rgb kUsedCellColour{255, 255, 255};

// Columns 3 to 8 that a kind does not use are shaded grey, the others white;
// the editor refuses exactly the shaded cells. A row of no kind keeps its
// colours.
void ColourKindCells(RulesTable& table, int row, RuleKind kind);
bool KindUsesColumn(RuleKind kind, int column);

// The day and month names in English and Russian, matched exactly. 0 for a
// text that is no name.
int WeekdayNumber(std::string_view text);
int MonthNumber(std::string_view text);

}  // namespace quorvane::timekeep
