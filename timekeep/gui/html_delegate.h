#pragma once

#include <QStyledItemDelegate>

namespace quorvane::timekeep {

// Draws a cell's text as simple HTML ("<b>ok</b>", centred paragraphs).
class HtmlDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
};

}  // namespace quorvane::timekeep
