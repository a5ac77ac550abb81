#pragma once

#include <QAbstractTableModel>
#include <memory>

#include "dustbane/core/sweep.h"

// The two tables of a preview: the files a sweep would delete, largest
// first, and each mask folder's share of them. Texts are made only for the
// rows a view asks for, so a preview of many files costs no more than its
// walk.
namespace quorvane::dustbane {

class PreviewFilesModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { FileColumn, SizeColumn, ColumnCount };

    using QAbstractTableModel::QAbstractTableModel;
    void setPreview(std::shared_ptr<const SweepPreview> preview);
    const std::shared_ptr<const SweepPreview>& preview() const { return preview_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    std::shared_ptr<const SweepPreview> preview_;
};

class FolderSharesModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { FolderColumn, FilesColumn, SizeColumn, ShareColumn, ColumnCount };

    using QAbstractTableModel::QAbstractTableModel;
    void setPreview(std::shared_ptr<const SweepPreview> preview);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    std::shared_ptr<const SweepPreview> preview_;
};

// A size in bytes as the tables show it, digits grouped ("1,048,586").
QString BytesText(std::uint64_t bytes);
// size's share of total in percent with one decimal ("42.5%"); "" for an
// empty total.
QString ShareText(std::uint64_t size, std::uint64_t total);

}  // namespace quorvane::dustbane
