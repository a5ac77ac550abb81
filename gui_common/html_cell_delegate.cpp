/*
 * Draws and measures cells through a throwaway CellDocument. Both paint and sizeHint take text and
 * font from initStyleOption, let kCellMarkupRole choose between HTML and plain text, and share
 * LayOut, so the measured size agrees with what is drawn. HTML passes through CellHtml first,
 * where known colour names become hex values.
 */
#include "gui_common/html_cell_delegate.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QPainter>
#include <QRegularExpression>
#include <QVariant>
#include <cmath>

namespace quorvane::gui {
namespace {

// Case does not matter: "CLRED" gives "#FF0000". A name outside the table comes back unchanged.
QString ColourFor(const QString& name) {
    static const struct {
        const char* name;
        const char* colour;
    } kColours[] = {
        {"clBlack", "#000000"}, {"clMaroon", "#800000"},  {"clGreen", "#008000"},
        {"clOlive", "#808000"}, {"clNavy", "#000080"},    {"clPurple", "#800080"},
        {"clTeal", "#008080"},  {"clGray", "#808080"},    {"clSilver", "#C0C0C0"},
        {"clRed", "#FF0000"},   {"clLime", "#00FF00"},    {"clYellow", "#FFFF00"},
        {"clBlue", "#0000FF"},  {"clFuchsia", "#FF00FF"}, {"clAqua", "#00FFFF"},
        {"clWhite", "#FFFFFF"},
    };
    for (const auto& entry : kColours) {
        if (name.compare(QLatin1String(entry.name), Qt::CaseInsensitive) == 0) {
            return QLatin1String(entry.colour);
        }
    }
    return name;
}

}  // namespace

QString CellHtml(const QString& text) {
    static const QRegularExpression colourName(QStringLiteral("(color\\s*=\\s*\"?)(cl\\w+)"),
                                               QRegularExpression::CaseInsensitiveOption);
    QString html;
    qsizetype last = 0;
    auto match = colourName.globalMatch(text);
    while (match.hasNext()) {
        const auto found = match.next();
        // Only group 2, the name, is replaced. In color="clRed">x it spans 7 to 12: seven
        // characters are copied, then "#FF0000", and the tail starts at the closing quote.
        html += text.mid(last, found.capturedStart(2) - last);
        html += ColourFor(found.captured(2));
        last = found.capturedEnd(2);
    }
    html += text.mid(last);
    return html;
}

CellDocument::CellDocument(const QString& text, bool markup, QObject* parent)
    : QTextDocument(parent) {
    if (markup) {
        setHtml(CellHtml(text));
    } else {
        setPlainText(text);
    }
}

QVariant CellDocument::loadResource(int, const QUrl&) {
    // The base class, which could read a file, is not called.
    return {};
}

namespace {

constexpr int kCellMargin = 2;

void LayOut(CellDocument& document, const QFont& font, int width) {
    document.setDefaultFont(font);
    document.setDocumentMargin(kCellMargin);
    document.setTextWidth(width);
}

}  // namespace

QString PlainText(const QString& markup) {
    // simplified() turns paragraph breaks into single spaces.
    return CellDocument(markup, true).toPlainText().simplified();
}

QSizeF CellTextSize(const QString& text, bool markup, const QFont& font, int width) {
    CellDocument document(text, markup);
    LayOut(document, font, width);
    return {document.idealWidth(), document.size().height()};
}

void HtmlCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    const QString text = cell.text;
    // The style then draws background, selection and icon without the text, which follows below;
    // left in, it would appear twice.
    cell.text.clear();
    QStyle* style = cell.widget != nullptr ? cell.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, cell.widget);

    CellDocument document(text, index.data(kCellMarkupRole).toBool());
    LayOut(document, cell.font, cell.rect.width());
    painter->save();
    painter->translate(cell.rect.topLeft());
    // The clip is in translated coordinates, hence the origin at 0,0.
    painter->setClipRect(QRect(QPoint(0, 0), cell.rect.size()));
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette = cell.palette;
    document.documentLayout()->draw(painter, context);
    painter->restore();
}

QSize HtmlCellDelegate::sizeHint(const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    // With no width given yet, the text is measured practically unwrapped.
    const int width = cell.rect.width() > 0 ? cell.rect.width() : QWIDGETSIZE_MAX;
    const QSizeF needed =
        CellTextSize(cell.text, index.data(kCellMarkupRole).toBool(), cell.font, width);
    // Rounded up: 40.2 becomes 41, as truncation could cut the last pixel.
    return {static_cast<int>(std::ceil(needed.width())),
            static_cast<int>(std::ceil(needed.height()))};
}

}  // namespace quorvane::gui
