/*
 * Feeds two tables from one shared, constant preview: its files with their sizes, and its folders
 * with file count, size and share of the total. setPreview swaps the pointer inside a model reset;
 * data then formats each cell on demand from the row's entry, so no cell text is stored. Rows keep
 * the preview's own order, and without a preview both tables have no rows.
 */
#include "dustbane/gui/preview_model.h"

#include "gui_common/text.h"

#include <QLocale>
#include <string>

namespace quorvane::dustbane {

namespace {

QVariant Aligned(int column, int textColumn) {
    return column == textColumn ? QVariant(Qt::AlignLeft | Qt::AlignVCenter)
                                : QVariant(Qt::AlignRight | Qt::AlignVCenter);
}

}  // namespace

QString BytesText(std::uint64_t bytes) {
    return QLocale().toString(static_cast<qulonglong>(bytes));
}

QString ShareText(std::uint64_t size, std::uint64_t total) {
    // A preview of zero bytes has no shares: the cell stays empty instead of dividing by zero.
    if (total == 0) {
        return {};
    }
    // Converting before multiplying keeps size * 100 from wrapping round in 64 bits; 1 of 3 bytes
    // gives 33.3 with one decimal.
    const double percent = static_cast<double>(size) * 100.0 / static_cast<double>(total);
    return QLocale().toString(percent, 'f', 1) + QLatin1Char('%');
}

void PreviewFilesModel::setPreview(std::shared_ptr<const SweepPreview> preview) {
    // The row count changes with the pointer, so the swap must lie between the two reset calls,
    // which make attached views drop their old indexes and ask again. Null is allowed and empties
    // the table.
    beginResetModel();
    preview_ = std::move(preview);
    endResetModel();
}

int PreviewFilesModel::rowCount(const QModelIndex& parent) const {
    // The table is flat: a valid parent is one of its cells, which has no children.
    return parent.isValid() || !preview_ ? 0 : static_cast<int>(preview_->files.size());
}

int PreviewFilesModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant PreviewFilesModel::data(const QModelIndex& index, int role) const {
    // The subscript below checks nothing itself, so a missing preview or a row past the end has to
    // be turned away first.
    if (!index.isValid() || !preview_ || index.row() >= rowCount()) {
        return {};
    }
    const SweepPreview::File& file = preview_->files[static_cast<std::size_t>(index.row())];
    switch (role) {
        case Qt::DisplayRole:
            return index.column() == FileColumn ? gui::PathQString(file.path)
                                                : BytesText(file.size);
        // The whole path for every column, as the table may cut a long one short in its cell.
        case Qt::ToolTipRole:
            return gui::PathQString(file.path);
        case Qt::TextAlignmentRole:
            return Aligned(index.column(), FileColumn);
        default:
            return {};
    }
}

QVariant PreviewFilesModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
        return {};
    }
    return section == FileColumn ? tr("File") : tr("Size");
}

void FolderSharesModel::setPreview(std::shared_ptr<const SweepPreview> preview) {
    beginResetModel();
    preview_ = std::move(preview);
    endResetModel();
}

int FolderSharesModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() || !preview_ ? 0 : static_cast<int>(preview_->folders.size());
}

int FolderSharesModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant FolderSharesModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || !preview_ || index.row() >= rowCount()) {
        return {};
    }
    const SweepPreview::Folder& folder = preview_->folders[static_cast<std::size_t>(index.row())];
    switch (role) {
        case Qt::DisplayRole:
            switch (index.column()) {
                case FolderColumn:
                    return gui::PathQString(folder.path);
                case FilesColumn:
                    return QLocale().toString(static_cast<qulonglong>(folder.files));
                case SizeColumn:
                    return BytesText(folder.size);
                default:
                    // The share is measured against the total of the whole preview, not against
                    // the largest folder.
                    return ShareText(folder.size, preview_->totalSize);
            }
        case Qt::ToolTipRole:
            return gui::PathQString(folder.path);
        case Qt::TextAlignmentRole:
            return Aligned(index.column(), FolderColumn);
        default:
            return {};
    }
}

QVariant FolderSharesModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
        return {};
    }
    switch (section) {
        case FolderColumn:
            return tr("Folder");
        case FilesColumn:
            return tr("Files");
        case SizeColumn:
            return tr("Size");
        default:
            return tr("Share");
    }
}

}  // namespace quorvane::dustbane
