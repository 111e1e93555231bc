// One folder's entries as list rows. A row holds only the entry's position among the folder's
// children (4 bytes), so a folder of a million RAW hits costs 4 MB of rows; every text is made
// when a visible row is painted.
#include "app/results/ResultListModel.h"

#include "app/results/ListFormats.h"
#include "app/results/ResultIcons.h"
#include "disk/tree/FileMarks.h"

#include <algorithm>
#include <numeric>

namespace {

// The node's position among its parent's children; indexInParent is trusted only when it agrees.
int64_t childPosition(const FileNode* parent, const FileNode* node)
{
    // The stored indexInParent is used only when it is in range and the child at that slot really
    // is this node. Otherwise the children are searched one by one, and -1 means the node is not
    // among them.
    const std::vector<FileNode*>& c = parent->children;
    if (node->indexInParent < c.size() && c[node->indexInParent] == node)
        return node->indexInParent;
    const auto it = std::find(c.begin(), c.end(), node);
    return it == c.end() ? -1 : it - c.begin();
}

} // namespace

// The English titles fill all ColumnCount slots, so setTitles can overwrite them by index.
ResultListModel::ResultListModel(QObject* parent)
    : QAbstractTableModel(parent),
      titles_{QStringLiteral("Name"), QStringLiteral("Size"), QStringLiteral("Created"),
              QStringLiteral("Modified"), QStringLiteral("Id")}
{
}

void ResultListModel::setTitles(const QStringList& titles)
{
    // Titles beyond ColumnCount are ignored, and a shorter list leaves the rest as they were. For
    // example, three titles replace Name, Size and Created, while Modified and Id keep their old
    // text.
    for (int i = 0; i < ColumnCount && i < titles.size(); ++i)
        titles_[i] = titles[i];
    emit headerDataChanged(Qt::Horizontal, 0, ColumnCount - 1);
}

// Each item is built from a row's node and its child position and carries that position. compare
// returns a negative, zero or positive value, and the sort keeps only the negative case as "less".
template <class Item, class ItemOf, class Compare>
void ResultListModel::reorder(ItemOf itemOf, Compare compare)
{
    std::vector<Item> items;
    items.reserve(rows_.size());
    for (uint32_t position : rows_)
        items.push_back(itemOf(folder_->children[position], position));
    // Stable, so rows that compare equal keep their order from one click to the next.
    std::stable_sort(items.begin(), items.end(),
                     [&](const Item& a, const Item& b) { return compare(a, b) < 0; });
    // rows_ keeps its length; only the order of the positions changes.
    for (size_t r = 0; r < items.size(); ++r)
        rows_[r] = items[r].position;
}

void ResultListModel::setFolder(FileNode* folder)
{
    // A full reset is used because the row count and every row's meaning change, so views drop all
    // their indexes.
    beginResetModel();
    folder_ = folder;
    rows_.clear();
    // The memory of a large previous folder is released, for example 4 MB for a million rows, even
    // when the new folder is null or small.
    rows_.shrink_to_fit();
    if (folder_ != nullptr) {
        rows_.resize(folder_->children.size());
        // Positions 0..n-1 are filled in, then null children are dropped. rows_ can therefore be
        // shorter than children, but each value is still an index into children.
        std::iota(rows_.begin(), rows_.end(), 0u);
        std::erase_if(rows_, [&](uint32_t i) { return folder_->children[i] == nullptr; });
        // The first order is always folder-first by name, whatever sortState_ last held.
        reorder<NameSortItem>(FillSortItem, [&](const NameSortItem& a, const NameSortItem& b) {
            return CompareFolderFirst(a, b, folder_->children);
        });
    }
    endResetModel();
}

void ResultListModel::sortRows(const ListSortState& state)
{
    if (folder_ == nullptr)
        return;
    // Persistent indexes, such as the selection and the current row, are followed by entry rather
    // than by row. Each one's child position is recorded before the rows move.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    std::vector<uint32_t> held; // the entries the persistent indexes (selection, current) show
    held.reserve(static_cast<size_t>(before.size()));
    for (const QModelIndex& i : before)
        held.push_back(rows_[static_cast<size_t>(i.row())]);
    const std::vector<FileNode*>& children = folder_->children;
    // Name sorts compare name items; any other column compares number items keyed by that column.
    if (state.column == NameColumn)
        reorder<NameSortItem>(NameSortItemOf, [&](const NameSortItem& a, const NameSortItem& b) {
            return CompareListItems(a, b, state, children);
        });
    else // the number columns, and any other, whose texts are all empty (numberKey gives 0)
        reorder<NumberSortItem>(
            [&](const FileNode* node, uint32_t position) { return NumberSortItemOf(node, position, state.column); },
            [&](const NumberSortItem& a, const NumberSortItem& b) { return CompareListItems(a, b, state, children); });
    if (!before.isEmpty()) {
        // This is the inverse of rows_, from child position to row. Null children keep -1. For
        // example, rows_ {4,0,2} gives rowOfPosition[4]=0, [0]=1 and [2]=2.
        std::vector<int> rowOfPosition(folder_->children.size(), -1);
        for (size_t r = 0; r < rows_.size(); ++r)
            rowOfPosition[rows_[r]] = static_cast<int>(r);
        QModelIndexList after;
        after.reserve(before.size());
        for (qsizetype k = 0; k < before.size(); ++k)
            after.push_back(index(rowOfPosition[held[static_cast<size_t>(k)]], before[k].column()));
        changePersistentIndexList(before, after);
    }
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

FileNode* ResultListModel::nodeAt(int row) const
{
    // A null folder or an out-of-range row gives null instead of indexing rows_.
    if (folder_ == nullptr || row < 0 || static_cast<size_t>(row) >= rows_.size())
        return nullptr;
    return folder_->children[rows_[static_cast<size_t>(row)]];
}

int ResultListModel::rowOf(const FileNode* node) const
{
    // A node whose parent is another folder is rejected before any search.
    if (folder_ == nullptr || node == nullptr || node->parent != folder_)
        return -1;
    const int64_t pos = childPosition(folder_, node);
    if (pos < 0)
        return -1;
    // rows_ is in sorted order, not child order, so the position is found by a linear scan.
    const auto it = std::find(rows_.begin(), rows_.end(), static_cast<uint32_t>(pos));
    return it == rows_.end() ? -1 : static_cast<int>(it - rows_.begin());
}

bool ResultListModel::setMark(int row, bool marked)
{
    FileNode* node = nodeAt(row);
    if (node == nullptr)
        return false;
    // A folder marks every file below it; a file marks only itself.
    if (node->isFolder)
        SetSubtreeMarked(node, marked);
    else
        SetFileMarked(node, marked);
    // Only the Name column carries a check box, so only that cell is repainted.
    emit dataChanged(index(row, NameColumn), index(row, NameColumn), {Qt::CheckStateRole});
    return true;
}

void ResultListModel::refreshChecks()
{
    // An empty list is skipped, since rowCount() - 1 would be -1.
    if (!rows_.empty())
        emit dataChanged(index(0, NameColumn), index(rowCount() - 1, NameColumn), {Qt::CheckStateRole});
}

int ResultListModel::rowCount(const QModelIndex& parent) const
{
    // A flat table: no valid index has child rows.
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int ResultListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QString ResultListModel::widestText(int column) const
{
    const FileNode* widest = nullptr;
    // Size looks only at files, because folders show no size; Id looks at every row. For any other
    // column nothing matches and the result is empty. Example: sizes 900 and 12000 give the text
    // of 12000.
    for (uint32_t position : rows_) {
        const FileNode* node = folder_->children[position];
        if (column == SizeColumn && !node->isFolder && (widest == nullptr || node->size > widest->size))
            widest = node;
        else if (column == IdColumn && (widest == nullptr || node->id > widest->id))
            widest = node;
    }
    return widest == nullptr ? QString() : text(widest, column);
}

QString ResultListModel::text(const FileNode* node, int column) const
{
    switch (column) {
    case NameColumn: return node->name();
    case SizeColumn: return node->isFolder ? QString() : FormatSizeKb(node->size);
    case CreatedColumn: return FormatListTime(node->created());
    case ModifiedColumn: return FormatListTime(node->modified());
    case IdColumn: return FormatDecimal(node->id);
    default: return {};
    }
}

QVariant ResultListModel::data(const QModelIndex& index, int role) const
{
    // Invalid indexes and rows past the end give an empty value for every role.
    const FileNode* node = index.isValid() ? nodeAt(index.row()) : nullptr;
    if (node == nullptr)
        return {};
    if (role == Qt::DisplayRole)
        return text(node, index.column());
    // Icons and check boxes belong only to the Name column.
    if (index.column() != NameColumn)
        return {};
    if (role == Qt::DecorationRole)
        return node->isFolder ? ResultIcons::folder() : ResultIcons::forFileName(node->name());
    if (role == Qt::CheckStateRole) {
        // A folder without a tree item has no check box: it has nothing the tree could show.
        if (node->isFolder && node->treeItem() <= 0)
            return {};
        switch (NodeCheckState(node)) {
        case CheckState::Checked: return int(Qt::Checked);
        case CheckState::PartlyChecked: return int(Qt::PartiallyChecked);
        case CheckState::Unchecked: return int(Qt::Unchecked);
        }
    }
    return {};
}

bool ResultListModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::CheckStateRole || !index.isValid() || index.column() != NameColumn)
        return false;
    // Any value other than Qt::Checked, including PartiallyChecked, unmarks the entry.
    if (!setMark(index.row(), value.toInt() == Qt::Checked))
        return false;
    // Emitted only after the mark is set and the row repainted.
    emit rowChecked(index.row());
    return true;
}

QVariant ResultListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers and sections outside the five columns fall back to the base class.
    if (orientation != Qt::Horizontal || section < 0 || section >= ColumnCount)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return titles_[section];
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    return {};
}

Qt::ItemFlags ResultListModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const FileNode* node = nodeAt(index.row());
    // Same rule as the check role in data(): a folder with no tree item gets no check box.
    if (index.column() == NameColumn && node != nullptr && !(node->isFolder && node->treeItem() <= 0))
        f |= Qt::ItemIsUserCheckable;
    return f;
}
