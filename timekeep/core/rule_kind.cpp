/*
 * Translates the texts in a rule's cells into kinds and numbers, and marks which cells a kind
 * uses. A kind is known by the position of its text in the loaded type list, so that list may be
 * in any language as long as its order matches RuleKind. Weekdays and months are instead looked up
 * in fixed tables of English and Russian names, where the position gives the number.
 * KindUsesColumn is the one place that ties kinds to columns, and the colouring follows it.
 */
#include "timekeep/core/rule_kind.h"

#include <array>

namespace quorvane::timekeep {
namespace {

struct NamePair {
    std::string_view english;
    std::string_view russian;  // code page 1251
};

// The order carries the meaning: Monday is 1 and Sunday 7. The Russian names are written as bytes
// so that they match code page 1251 text whatever the encoding of this source.
constexpr std::array<NamePair, 7> kWeekdays{{
    {"Monday", "\xCF\xEE\xED\xE5\xE4\xE5\xEB\xFC\xED\xE8\xEA"},  // Понедельник
    {"Tuesday", "\xC2\xF2\xEE\xF0\xED\xE8\xEA"},                 // Вторник
    {"Wednesday", "\xD1\xF0\xE5\xE4\xE0"},                       // Среда
    {"Thursday", "\xD7\xE5\xF2\xE2\xE5\xF0\xE3"},                // Четверг
    {"Friday", "\xCF\xFF\xF2\xED\xE8\xF6\xE0"},                  // Пятница
    {"Saturday", "\xD1\xF3\xE1\xE1\xEE\xF2\xE0"},                // Суббота
    {"Sunday", "\xC2\xEE\xF1\xEA\xF0\xE5\xF1\xE5\xED\xFC\xE5"},  // Воскресенье
}};

// January is 1 and December 12, by position, so an entry must not be moved or left out.
constexpr std::array<NamePair, 12> kMonths{{
    {"January", "\xDF\xED\xE2\xE0\xF0\xFC"},            // Январь
    {"February", "\xD4\xE5\xE2\xF0\xE0\xEB\xFC"},       // Февраль
    {"March", "\xCC\xE0\xF0\xF2"},                      // Март
    {"April", "\xC0\xEF\xF0\xE5\xEB\xFC"},              // Апрель
    {"May", "\xCC\xE0\xE9"},                            // Май
    {"June", "\xC8\xFE\xED\xFC"},                       // Июнь
    {"Jule", "\xC8\xFE\xEB\xFC"},                       // Июль
    {"August", "\xC0\xE2\xE3\xF3\xF1\xF2"},             // Август
    {"September", "\xD1\xE5\xED\xF2\xFF\xE1\xF0\xFC"},  // Сентябрь
    {"October", "\xCE\xEA\xF2\xFF\xE1\xF0\xFC"},        // Октябрь
    {"November", "\xCD\xEE\xFF\xE1\xF0\xFC"},           // Ноябрь
    {"December", "\xC4\xE5\xEA\xE0\xE1\xF0\xFC"},       // Декабрь
}};

// July also reads as "July": lists written by hand or by an older
// installation may offer either spelling, and both mean the seventh month.
constexpr std::string_view kJulyAlternative = "July";

// Matches the whole text exactly, case included. "Tuesday" stands at index 1 and gives 2, which
// leaves 0 free to mean that no name matched.
template <std::size_t N>
int NumberOf(const std::array<NamePair, N>& names, std::string_view text) {
    for (std::size_t i = 0; i < N; ++i) {
        if (names[i].english == text || names[i].russian == text) {
            return static_cast<int>(i) + 1;
        }
    }
    return 0;
}

}  // namespace

KindNames KindNames::Load(const std::filesystem::path& path) {
    return KindNames(LoadLines(path));
}

// The first equal line wins when a text occurs twice. Its index is cast straight to RuleKind, so
// the enum's values must follow the order of the lines; a line past OnDemand's position, like an
// unknown text, gives None.
RuleKind KindNames::kindOf(std::string_view typeText) const {
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        if (lines_[i] == typeText) {
            return i <= static_cast<std::size_t>(RuleKind::OnDemand) ? static_cast<RuleKind>(i)
                                                                     : RuleKind::None;
        }
    }
    return RuleKind::None;
}

// The reverse of kindOf. The range check gives an empty text for a kind that has no line, as when
// the list is shorter than the enum.
std::string KindNames::nameOf(RuleKind kind) const {
    const int index = static_cast<int>(kind);
    return index >= 0 && index < static_cast<int>(lines_.size()) ? lines_[index] : std::string();
}

// Every kind that runs by the clock uses hour and minute, and the kinds differ in the day cells
// they add. On-demand rules use none of these cells.
bool KindUsesColumn(RuleKind kind, int column) {
    switch (kind) {
        case RuleKind::Daily:
            return column == col::kHour || column == col::kMinute;
        case RuleKind::Weekly:
            return column == col::kDayOfWeek || column == col::kHour || column == col::kMinute;
        case RuleKind::Monthly:
            return column == col::kDay || column == col::kHour || column == col::kMinute;
        case RuleKind::DayMultiple:
            return column == col::kDays || column == col::kHour || column == col::kMinute;
        case RuleKind::Yearly:
            return column == col::kDay || column == col::kMonth || column == col::kHour ||
                   column == col::kMinute;
        case RuleKind::OnDemand:
        case RuleKind::None:
            return false;
    }
    return false;
}

// For None the cells keep the colours they had.
void ColourKindCells(RulesTable& table, int row, RuleKind kind) {
    if (kind == RuleKind::None) {
        return;
    }
    // Relies on the columns from kDay to kMinute being consecutive. Both colours are set, so
    // changing a rule from Weekly to Monthly also unmarks its day-of-week cell.
    for (int column = col::kDay; column <= col::kMinute; ++column) {
        table.setColour(column, row,
                        KindUsesColumn(kind, column) ? kUsedCellColour : kUnusedCellColour);
    }
}

int WeekdayNumber(std::string_view text) {
    return NumberOf(kWeekdays, text);
}

// The second spelling is tested first because the table has room for only one English name per
// month.
int MonthNumber(std::string_view text) {
    return text == kJulyAlternative ? 7 : NumberOf(kMonths, text);
}

}  // namespace quorvane::timekeep
