/*
 * Gives screen readers names and roles for the programs' widgets. NameControls derives names from
 * button texts and buddy labels through SpokenCaption, while ExposeWindows registers
 * WindowFactory, which Qt then consults when it needs an accessible interface for an object.
 */
#include "gui_common/accessibility.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QLabel>
#include <QWidget>
#include <mutex>

namespace quorvane::gui {
namespace {

// Only a window whose class comes straight from QWidget: Qt's own window
// classes (dialogs, main windows) already say what they are.
QAccessibleInterface* WindowFactory(const QString& key, QObject* object) {
    if (!object->isWidgetType()) {
        return nullptr;
    }
    auto* widget = static_cast<QWidget*>(object);
    const QMetaObject* type = object->metaObject();
    // Qt asks with the object's own class name and then with those of its base classes; only the
    // first is answered. Returning null leaves the object to Qt's other factories.
    if (!widget->isWindow() || key != QLatin1String(type->className()) ||
        type->superClass() != &QWidget::staticMetaObject) {
        return nullptr;
    }
    const bool dialog = widget->windowType() == Qt::Dialog;
    return new QAccessibleWidget(widget, dialog ? QAccessible::Dialog : QAccessible::Window);
}

}  // namespace

QString SpokenCaption(const QString& caption) {
    QString spoken;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        // "&&" is a shown "&"; a single one marks the access key.
        if (caption[i] == QLatin1Char('&')) {
            // "Save && E&xit" becomes "Save & Exit"; a lone "&" at the end is dropped.
            if (i + 1 < caption.size() && caption[i + 1] == QLatin1Char('&')) {
                spoken += QLatin1Char('&');
                ++i;
            }
            continue;
        }
        spoken += caption[i];
    }
    return spoken.simplified();
}

void NameControls(QWidget& window) {
    for (QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
        if (button->accessibleName().isEmpty() && !button->text().isEmpty()) {
            button->setAccessibleName(SpokenCaption(button->text()));
        }
    }
    for (const QLabel* label : window.findChildren<QLabel*>()) {
        QWidget* field = label->buddy();
        // With two labels for one field, the first one found names it.
        if (field != nullptr && field->accessibleName().isEmpty()) {
            QString name = SpokenCaption(label->text());
            // SpokenCaption has already trimmed the end, so "&Host: " arrives as "Host:" and
            // becomes "Host".
            if (name.endsWith(QLatin1Char(':'))) {
                name.chop(1);
            }
            field->setAccessibleName(name);
        }
    }
}

void ExposeWindows() {
    static std::once_flag once;
    std::call_once(once, [] { QAccessible::installFactory(WindowFactory); });
}

}  // namespace quorvane::gui
