/*
 * Measures live Qt windows for what a person would miss: captions and cells cut short, a frame
 * that leaves the screen, and controls a screen reader could not name. The checks do not fail a
 * test themselves; they return descriptions of what they found, and an empty result means nothing
 * was found. Sizes are taken from the widgets as they stand, so a window has to be laid out before
 * it is measured. Language and font are set for the whole application by a scope object, which has
 * to be in place before the window is built and to outlive it.
 */
#include "readable_checks.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QScreen>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QWidget>

namespace quorvane::test {
namespace {

// Gives the class, object name, text and both sizes, for example: QLabel Title "Name": 40x13,
// needs 52x13.
QString Describe(const QWidget& widget, const QString& text, QSize has, QSize needs) {
    return QStringLiteral("%1 %2 \"%3\": %4x%5, needs %6x%7")
        .arg(QString::fromLatin1(widget.metaObject()->className()), widget.objectName(), text)
        .arg(has.width())
        .arg(has.height())
        .arg(needs.width())
        .arg(needs.height());
}

// What a control needs to show its text whole.
QSize Needed(const QWidget& widget) {
    // A label that wraps can take any width, so its needed width is given as 0, which no widget
    // falls short of. What counts is the height its text takes at the present width.
    if (const auto* label = qobject_cast<const QLabel*>(&widget); label && label->wordWrap()) {
        return {0, label->heightForWidth(label->width())};
    }
    // The minimum hint takes in the title's width, which is all that is asked here; the preferred
    // size would also demand room the contents can do without.
    if (qobject_cast<const QGroupBox*>(&widget) != nullptr) {
        return widget.minimumSizeHint();
    }
    return widget.sizeHint();
}

// A grid's column narrower than its header's caption.
QStringList CutSections(const QHeaderView& header) {
    QStringList cut;
    // Only column headers are measured. A header without a model has no captions to read.
    if (header.orientation() != Qt::Horizontal || header.model() == nullptr) {
        return cut;
    }
    for (int section = 0; section < header.count(); ++section) {
        if (header.isSectionHidden(section)) {
            continue;
        }
        const QString caption =
            header.model()->headerData(section, Qt::Horizontal, Qt::DisplayRole).toString();
        if (caption.isEmpty()) {
            continue;
        }
        // The hint comes from the header itself, so it allows for the font and margins as well as
        // the bare text.
        const int needs = header.sectionSizeHint(section);
        if (header.sectionSize(section) < needs) {
            cut << Describe(header, caption, QSize(header.sectionSize(section), header.height()),
                            QSize(needs, header.height()));
        }
    }
    return cut;
}

}  // namespace

// Looks only at the columns named by the caller, so a column that may be cut on purpose can be
// left out. A table without a model gives an empty list.
QStringList CutCells(const QTableView& table, const QList<int>& columns) {
    QStringList cut;
    const QAbstractItemModel* model = table.model();
    for (int row = 0; model != nullptr && row < model->rowCount(); ++row) {
        for (const int column : columns) {
            const QModelIndex index = model->index(row, column);
            const QString text = index.data(Qt::DisplayRole).toString();
            if (table.isColumnHidden(column) || text.isEmpty()) {
                continue;
            }
            // Prepared much as the view does before painting, because the delegate measures from
            // the option: the font decides the text's size, and the rectangle the width at which
            // it wraps.
            QStyleOptionViewItem option;
            option.initFrom(table.viewport());
            option.font = table.font();
            option.rect = table.visualRect(index);
            // Without this flag the delegate would measure the text as one line, and a wrapped
            // cell too low for its second line would go unnoticed.
            if (table.wordWrap()) {
                option.features |= QStyleOptionViewItem::WrapText;
            }
            const QSize needs = table.itemDelegateForIndex(index)->sizeHint(option, index);
            const QSize has = option.rect.size();
            // Wrapped text can be cut only in height and unwrapped text is judged only by width.
            // An unwrapped cell 80 wide that needs 95 is reported; a wrapped one is reported when
            // it needs 34 in height and has 17, whatever its width.
            if (table.wordWrap() ? needs.height() > has.height() : needs.width() > has.width()) {
                cut << Describe(table, text, has, needs);
            }
        }
    }
    return cut;
}

namespace {

// Parts such as table cells may have no QObject behind them. They are described as "item" with an
// empty object name.
QString Described(QAccessibleInterface& item) {
    const QObject* object = item.object();
    return QStringLiteral("%1 (role %2, %3 %4)")
        .arg(item.text(QAccessible::Name))
        .arg(static_cast<int>(item.role()))
        .arg(object != nullptr ? QString::fromLatin1(object->metaObject()->className())
                               : QStringLiteral("item"),
             object != nullptr ? object->objectName() : QString());
}

bool IsCollection(QAccessible::Role role) {
    return role == QAccessible::Table || role == QAccessible::List || role == QAccessible::Tree;
}

// Goes through the tree depth first and adds to one shared list. An invisible item is left
// together with everything below it, since nobody hears it.
void Walk(QAccessibleInterface& item, QStringList& missed) {
    const QAccessible::State state = item.state();
    if (state.invisible) {
        return;
    }
    const QAccessible::Role role = item.role();
    const QString name = item.text(QAccessible::Name);
    // A name is due where the keyboard can land, and on collections and progress bars even when it
    // cannot. It must equal its simplified form, so " Add" or a name with two spaces in a row is
    // reported like an empty one.
    if ((state.focusable || IsCollection(role) || role == QAccessible::ProgressBar) &&
        (name.isEmpty() || name != name.simplified())) {
        missed << QStringLiteral("no clean name: ") + Described(item);
    }
    if (role == QAccessible::ProgressBar &&
        (item.valueInterface() == nullptr || !item.valueInterface()->currentValue().isValid())) {
        missed << QStringLiteral("no value: ") + Described(item);
    }
    // The collection has been checked as a whole; its cells are data, not controls, and are not
    // asked for names.
    if (IsCollection(role)) {
        return;
    }
    for (int i = 0; i < item.childCount(); ++i) {
        if (QAccessibleInterface* child = item.child(i)) {
            Walk(*child, missed);
        }
    }
}

}  // namespace

QStringList UnnamedControls(QWidget& window) {
    QStringList missed;
    QAccessibleInterface* root = QAccessible::queryAccessibleInterface(&window);
    if (root == nullptr) {
        return {QStringLiteral("no accessible interface")};
    }
    // A wrong role is noted but does not end the check, so the controls inside are still reported.
    if (root->role() != QAccessible::Window && root->role() != QAccessible::Dialog) {
        missed << QStringLiteral("not a window or a dialog: ") + Described(*root);
    }
    Walk(*root, missed);
    return missed;
}

// Tells the runs apart in failure messages, for example "Russian, 12 pt". A size of 0 or less
// reads as the default font.
QString Interface::name() const {
    return QStringLiteral("%1, %2").arg(
        russian ? QStringLiteral("Russian") : QStringLiteral("English"),
        points > 0 ? QStringLiteral("%1 pt").arg(points) : QStringLiteral("default font"));
}

// Keeps the application's font before changing it. With a size of 0 or less the font stays as it
// is and only the translation is set.
InterfaceScope::InterfaceScope(const Interface& interface, const QString& program)
    : font_(QApplication::font()), translation_(program, interface.russian) {
    if (interface.points > 0) {
        QFont font = font_;
        font.setPointSize(interface.points);
        QApplication::setFont(font);
    }
}

InterfaceScope::~InterfaceScope() {
    // Put back even if no size was set, which then changes nothing. The translation is a member
    // and goes after this body has run.
    QApplication::setFont(font_);
}

// Searches children at every depth and judges only headers, labels, buttons and group boxes; other
// widgets are passed over.
QStringList CutTexts(const QWidget& window) {
    QStringList cut;
    for (const QWidget* widget : window.findChildren<QWidget*>()) {
        // Asks whether the widget would show if the window did, so the window itself may be hidden
        // while pages and controls hidden inside it are left out.
        if (!widget->isVisibleTo(&window)) {
            continue;
        }
        // Taken first, as a header has no text of its own: its captions are measured section by
        // section.
        if (const auto* header = qobject_cast<const QHeaderView*>(widget)) {
            cut << CutSections(*header);
            continue;
        }
        QString text;
        if (const auto* label = qobject_cast<const QLabel*>(widget)) {
            text = label->text();
        } else if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
            text = button->text();
        } else if (const auto* group = qobject_cast<const QGroupBox*>(widget)) {
            text = group->title();
        } else {
            continue;
        }
        if (text.trimmed().isEmpty()) {
            continue;
        }
        const QSize needs = Needed(*widget);
        // Falling short in either direction is enough to report the widget.
        if (widget->width() < needs.width() || widget->height() < needs.height()) {
            cut << Describe(*widget, text, widget->size(), needs);
        }
    }
    return cut;
}

// An empty string means the whole frame lies on the screen. Otherwise the text gives the frame,
// the screen's area and the scale, so that a failure on a scaled display can be understood from
// the message alone.
QString OffScreen(const QWidget& window) {
    const QScreen* screen = window.screen();
    if (screen == nullptr) {
        return QStringLiteral("no screen");
    }
    // The area without task bars and panels. It is compared with the frame and not the contents,
    // so a title bar pushed out of reach counts as off the screen too.
    const QRect available = screen->availableGeometry();
    const QRect frame = window.frameGeometry();
    if (available.contains(frame)) {
        return {};
    }
    return QStringLiteral("%1 at %2,%3 %4x%5 (frame), screen's area %6x%7 at scale %8")
        .arg(window.windowTitle())
        .arg(frame.x())
        .arg(frame.y())
        .arg(frame.width())
        .arg(frame.height())
        .arg(available.width())
        .arg(available.height())
        .arg(screen->devicePixelRatio());
}

}  // namespace quorvane::test
