#pragma once

#include <QString>
#include <QStyledItemDelegate>
#include <QTextDocument>

// Grid cells whose markup the program made itself (FONT with a colour name,
// B, I, centred paragraphs) are drawn formatted; every other cell, above all
// one holding file or server text, is word-wrapped plain text.
namespace quorvane::gui {

// Item data that marks a cell's text as the program's own markup.
inline constexpr int kCellMarkupRole = Qt::UserRole + 0x51;

// A cell's rich text with the list's colour names ("clRed") turned into
// colours Qt knows.
QString CellHtml(const QString& text);

// Renders a cell; refuses every external resource (images, style sheets), so
// a list's markup never reaches a file or the network.
class CellDocument : public QTextDocument {
public:
    CellDocument(const QString& text, bool markup, QObject* parent = nullptr);

protected:
    QVariant loadResource(int type, const QUrl& name) override;
};

// The words of a marked-up cell, as a screen reader should say them.
QString PlainText(const QString& markup);

// The cell's text laid out as the delegate draws it in a cell of this width:
// the width its widest line needs and its height, margins included.
QSizeF CellTextSize(const QString& text, bool markup, const QFont& font, int width);

class HtmlCellDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    // The size the cell's text needs as paint lays it out: wrapped at the
    // width the view gives (a word-wrapping table gives its column's).
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

}  // namespace quorvane::gui
