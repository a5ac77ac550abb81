#pragma once

#include <QString>
#include <QStyledItemDelegate>
#include <QTextDocument>

// Grid cells whose text carries the suite's small HTML markup (FONT with a
// colour name, B, I, centred paragraphs) are drawn formatted; word-wrapped
// plain text otherwise.
namespace quorvane::gui {

// A cell's rich text with the list's colour names ("clRed") turned into
// colours Qt knows.
QString CellHtml(const QString& text);

// Renders a cell; refuses every external resource (images, style sheets), so
// a list's markup never reaches a file or the network.
class CellDocument : public QTextDocument {
public:
    explicit CellDocument(const QString& text, QObject* parent = nullptr);

protected:
    QVariant loadResource(int type, const QUrl& name) override;
};

class HtmlCellDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
};

}  // namespace quorvane::gui
