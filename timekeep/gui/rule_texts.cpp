/*
 * Translates the rule words the suite ships and leaves any other text alone. The table both marks
 * the words for the translation tools and serves as the list to match against, so a word missing
 * from it is never looked up for translation here.
 */
#include "timekeep/gui/rule_texts.h"

#include <QCoreApplication>
#include <algorithm>
#include <iterator>

namespace quorvane::timekeep {
namespace {

// The lines of type.txt, week.txt and month.txt as shipped.
const char* const kShippedTexts[] = {
    QT_TRANSLATE_NOOP("RuleTexts", "Daily"),     QT_TRANSLATE_NOOP("RuleTexts", "Weekly"),
    QT_TRANSLATE_NOOP("RuleTexts", "Monthly"),   QT_TRANSLATE_NOOP("RuleTexts", "Day multiple"),
    QT_TRANSLATE_NOOP("RuleTexts", "Yearly"),    QT_TRANSLATE_NOOP("RuleTexts", "On demand"),
    QT_TRANSLATE_NOOP("RuleTexts", "Monday"),    QT_TRANSLATE_NOOP("RuleTexts", "Tuesday"),
    QT_TRANSLATE_NOOP("RuleTexts", "Wednesday"), QT_TRANSLATE_NOOP("RuleTexts", "Thursday"),
    QT_TRANSLATE_NOOP("RuleTexts", "Friday"),    QT_TRANSLATE_NOOP("RuleTexts", "Saturday"),
    QT_TRANSLATE_NOOP("RuleTexts", "Sunday"),    QT_TRANSLATE_NOOP("RuleTexts", "January"),
    QT_TRANSLATE_NOOP("RuleTexts", "February"),  QT_TRANSLATE_NOOP("RuleTexts", "March"),
    QT_TRANSLATE_NOOP("RuleTexts", "April"),     QT_TRANSLATE_NOOP("RuleTexts", "May"),
    QT_TRANSLATE_NOOP("RuleTexts", "June"),      QT_TRANSLATE_NOOP("RuleTexts", "July"),
    QT_TRANSLATE_NOOP("RuleTexts", "August"),    QT_TRANSLATE_NOOP("RuleTexts", "September"),
    QT_TRANSLATE_NOOP("RuleTexts", "October"),   QT_TRANSLATE_NOOP("RuleTexts", "November"),
    QT_TRANSLATE_NOOP("RuleTexts", "December"),
};

}  // namespace

// The match is exact, including case: "Weekly" is translated, while "weekly" or an empty text
// comes back unchanged. The result is for display only; code that needs the file's text must keep
// the original.
QString ShownRuleText(const QString& fileText) {
    const auto shipped =
        std::find_if(std::begin(kShippedTexts), std::end(kShippedTexts),
                     [&](const char* text) { return fileText == QLatin1String(text); });
    if (shipped == std::end(kShippedTexts)) {
        return fileText;
    }
    // The context must stay the same as in the QT_TRANSLATE_NOOP entries, or the lookup finds no
    // translation and shows the English word.
    return QCoreApplication::translate("RuleTexts", *shipped);
}

}  // namespace quorvane::timekeep
