/*
 * Paints a cell in two passes: the style draws the empty item, then a text document lays the
 * cell's HTML over it.
 */
#include "timekeep/gui/html_delegate.h"

#include <QApplication>
#include <QPainter>
#include <QTextDocument>

namespace quorvane::timekeep {

void HtmlDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                         const QModelIndex& index) const {
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    const QString html = item.text;
    // Cleared after the copy is taken, or the style would draw the raw tags beneath.
    item.text.clear();
    const QStyle* style = item.widget ? item.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &item, painter, item.widget);

    QTextDocument document;
    document.setDefaultFont(item.font);
    document.setDocumentMargin(1);
    // Centred paragraphs and wrapping need the cell's width.
    document.setTextWidth(item.rect.width());
    document.setHtml(html);
    painter->save();
    painter->translate(item.rect.topLeft());
    // Relative to the moved origin; tall content would otherwise spill into neighbouring cells.
    painter->setClipRect(QRect(QPoint(0, 0), item.rect.size()));
    document.drawContents(painter);
    painter->restore();
}

}  // namespace quorvane::timekeep
