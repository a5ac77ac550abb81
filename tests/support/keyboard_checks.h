#pragma once

// What the keyboard meets in a window: access keys on every button, check
// box and menu item, none used twice where one Alt press would choose
// between them, and a Tab order that reads top to bottom, left to right.

#include <QAbstractButton>
#include <QAction>
#include <QList>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QStringList>
#include <QWidget>

namespace quorvane::test {

// The letter after a single "&", lower case; null when there is none.
inline QChar AccessKey(const QString& text) {
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] == QLatin1Char('&')) {
            if (text[i + 1] == QLatin1Char('&')) {
                ++i;
                continue;
            }
            return text[i + 1].toLower();
        }
    }
    return {};
}

// Each text must have a key of its own among them.
inline void CheckKeys(const QString& where, const QStringList& texts, QStringList& problems) {
    QMap<QChar, QString> taken;
    for (const QString& text : texts) {
        const QChar key = AccessKey(text);
        if (key.isNull()) {
            problems << where + ": no access key: " + text;
        } else if (taken.contains(key)) {
            problems << where + ": " + text + " and " + taken[key] + " share " + QString(key);
        } else {
            taken.insert(key, text);
        }
    }
}

inline QStringList MenuTexts(const QMenu& menu) {
    QStringList texts;
    for (const QAction* action : menu.actions()) {
        if (!action->isSeparator() && action->isVisible()) {
            texts << action->text();
        }
    }
    return texts;
}

// The window's shown buttons and check boxes with its menu bar's titles, and
// every menu of the window by itself.
inline QStringList AccessKeyProblems(QWidget& window) {
    QStringList problems;
    QStringList texts;
    for (const QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
        if (button->window() == &window && button->isVisibleTo(&window) &&
            !button->text().isEmpty()) {
            texts << button->text();
        }
    }
    if (const auto* bar = window.findChild<QMenuBar*>()) {
        for (const QAction* action : bar->actions()) {
            texts << action->text();
        }
    }
    CheckKeys(window.objectName() + window.windowTitle(), texts, problems);
    for (const QMenu* menu : window.findChildren<QMenu*>()) {
        CheckKeys(menu->title().isEmpty() ? QStringLiteral("a menu") : menu->title(),
                  MenuTexts(*menu), problems);
    }
    return problems;
}

// The widgets Tab reaches in a shown window, in order, once round.
inline QList<QWidget*> TabChain(QWidget& window) {
    QList<QWidget*> chain;
    for (QWidget* widget = window.nextInFocusChain(); widget != &window;
         widget = widget->nextInFocusChain()) {
        if (widget->window() == &window && widget->isVisibleTo(&window) &&
            (widget->focusPolicy() & Qt::TabFocus) && widget->focusProxy() == nullptr &&
            !chain.contains(widget)) {
            chain << widget;
        }
    }
    return chain;
}

// Each next control starts lower, or on the same line further right.
inline QStringList TabOrderProblems(QWidget& window) {
    constexpr int kSameLine = 8;  // pixels between the tops of one line's controls
    QStringList problems;
    const QList<QWidget*> chain = TabChain(window);
    auto name = [](const QWidget* widget) {
        const auto* button = qobject_cast<const QAbstractButton*>(widget);
        return QString::fromLatin1(widget->metaObject()->className()) + " " +
               (button != nullptr ? button->text() : widget->objectName());
    };
    for (qsizetype i = 1; i < chain.size(); ++i) {
        const QPoint before = chain[i - 1]->mapTo(&window, QPoint(0, 0));
        const QPoint after = chain[i]->mapTo(&window, QPoint(0, 0));
        const bool lower = after.y() > before.y() + kSameLine;
        const bool sameLine = std::abs(after.y() - before.y()) <= kSameLine;
        if (!lower && !(sameLine && after.x() > before.x())) {
            problems << name(chain[i - 1]) + " -> " + name(chain[i]);
        }
    }
    return problems;
}

}  // namespace quorvane::test
