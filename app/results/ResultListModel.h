// The result list's model: the entries of one folder, sub-folders first, in five columns
// (Name, Size, Created, Modified, Id), each row with a check box that shows the entry's mark.
#pragma once

#include "app/results/ListSort.h"
#include "disk/tree/FileNode.h"

#include <QAbstractTableModel>
#include <QStringList>

#include <vector>

class ResultListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { NameColumn, SizeColumn, CreatedColumn, ModifiedColumn, IdColumn, ColumnCount };

    explicit ResultListModel(QObject* parent = nullptr);

    // Column titles, given once the translation is known.
    void setTitles(const QStringList& titles);

    // Shows the children of `folder` (not owned; null empties the list), folders first by
    // ordinal name, whatever the last column click said.
    void setFolder(FileNode* folder);
    FileNode* folder() const { return folder_; }

    // Re-sorts the rows by a column click's order.
    void sortRows(const ListSortState& state);

    // The text of the Size or Id column that needs the most room: the one of the largest value
    // among the rows (a list font's digits are equally wide). Empty when no row has one.
    QString widestText(int column) const;

    FileNode* nodeAt(int row) const;
    // The row showing `node`, or -1.
    int rowOf(const FileNode* node) const;

    // Marks the row's entry (a folder: every file below it). False when the row does not exist.
    bool setMark(int row, bool marked);
    // Repaints every row's check box from the marks.
    void refreshChecks();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

signals:
    // The user toggled a row's check box (the mark is already set).
    void rowChecked(int row);

private:
    QString text(const FileNode* node, int column) const;
    // Sorts the rows stably by the items `itemOf` makes, one per row, and `compare` orders.
    template <class Item, class ItemOf, class Compare>
    void reorder(ItemOf itemOf, Compare compare);

    FileNode* folder_ = nullptr;
    std::vector<uint32_t> rows_; // positions in folder_->children, in row order
    QStringList titles_;
};
