// Folders-only model over the found-file tree. A folder's row and sub-folders are looked up in
// one table that its tree item indexes, so no call searches a parent's children: the root of a
// RAW scan can hold a million files and no folder at all.
#include "app/results/ResultTreeModel.h"

#include "app/results/ResultIcons.h"
#include "disk/tree/FileMarks.h"

ResultTreeModel::ResultTreeModel(QObject* parent)
    : QAbstractItemModel(parent), folderIcon_(ResultIcons::folder())
{
}

// Each folder's treeItem is reset before the table goes, so no node keeps an index into a table
// that no longer exists.
void ResultTreeModel::clearTreeItems()
{
    for (Folder& f : folders_)
        f.node->setTreeItem(0);
    folders_.clear();
}

void ResultTreeModel::setRoot(FileNode* root)
{
    beginResetModel();
    clearTreeItems();
    // A root with no children is treated as no root, and the model stays empty.
    root_ = (root != nullptr && !root->children.empty()) ? root : nullptr;
    if (root_ != nullptr) {
        // The root takes entry 0, and treeItem is that index plus one, so 0 can mean "no entry".
        folders_.push_back({root_, 0, {}});
        root_->setTreeItem(1);
        // Folders in pre-order: a folder's entry exists before its sub-folders are listed in it.
        ForEachDescendant(root_, [this](FileNode* n) {
            // Files are skipped, as are folders whose parent has no entry. Pre-order means the
            // parent's treeItem is already set when its sub-folder arrives.
            if (!n->isFolder || n->parent == nullptr || n->parent->treeItem() <= 0)
                return;
            Folder& parentEntry = folders_[static_cast<size_t>(n->parent->treeItem() - 1)];
            // The row is the count of sub-folders listed so far. For a parent whose sub-folders
            // come A then B, A gets row 0 and B gets row 1.
            const int row = static_cast<int>(parentEntry.subfolders.size());
            parentEntry.subfolders.push_back(n);
            folders_.push_back({n, row, {}});
            // After the push, size() equals the new entry's index plus one.
            n->setTreeItem(static_cast<intptr_t>(folders_.size()));
        });
    }
    endResetModel();
}

const ResultTreeModel::Folder* ResultTreeModel::entryOf(const FileNode* node) const
{
    // A treeItem outside the table gives null, and the identity check below rejects a slot that
    // holds another node.
    if (node == nullptr || node->treeItem() <= 0 || static_cast<size_t>(node->treeItem()) > folders_.size())
        return nullptr;
    const Folder& f = folders_[static_cast<size_t>(node->treeItem() - 1)];
    return f.node == node ? &f : nullptr;
}

QModelIndex ResultTreeModel::indexOf(const FileNode* folder) const
{
    const Folder* f = entryOf(folder);
    // The index's internal pointer is the FileNode itself, which nodeOf reads back.
    return f ? createIndex(f->row, 0, f->node) : QModelIndex();
}

FileNode* ResultTreeModel::nodeOf(const QModelIndex& index)
{
    return index.isValid() ? static_cast<FileNode*>(index.internalPointer()) : nullptr;
}

QModelIndex ResultTreeModel::index(int row, int column, const QModelIndex& parent) const
{
    if (column != 0 || row < 0)
        return {};
    // The top level has exactly one row, the root.
    if (!parent.isValid())
        return (row == 0 && root_ != nullptr) ? createIndex(0, 0, root_) : QModelIndex();
    const Folder* f = entryOf(nodeOf(parent));
    if (f == nullptr || static_cast<size_t>(row) >= f->subfolders.size())
        return {};
    return createIndex(row, 0, f->subfolders[static_cast<size_t>(row)]);
}

QModelIndex ResultTreeModel::parent(const QModelIndex& child) const
{
    const FileNode* node = nodeOf(child);
    if (node == nullptr || node == root_)
        return {};
    // The parent's row comes from its own entry, so no sibling list is searched.
    return indexOf(node->parent);
}

int ResultTreeModel::rowCount(const QModelIndex& parent) const
{
    if (!parent.isValid())
        return root_ != nullptr ? 1 : 0;
    if (parent.column() != 0)
        return 0;
    const Folder* f = entryOf(nodeOf(parent));
    return f ? static_cast<int>(f->subfolders.size()) : 0;
}

int ResultTreeModel::columnCount(const QModelIndex&) const { return 1; }

QVariant ResultTreeModel::data(const QModelIndex& index, int role) const
{
    const FileNode* node = nodeOf(index);
    if (node == nullptr)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return node->name();
    case Qt::DecorationRole:
        return folderIcon_;
    case Qt::CheckStateRole:
        switch (NodeCheckState(node)) {
        case CheckState::Checked: return int(Qt::Checked);
        case CheckState::PartlyChecked: return int(Qt::PartiallyChecked);
        case CheckState::Unchecked: return int(Qt::Unchecked);
        }
        return {};
    default:
        return {};
    }
}

bool ResultTreeModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    FileNode* node = nodeOf(index);
    if (node == nullptr || role != Qt::CheckStateRole)
        return false;
    // Any value other than Qt::Checked unmarks the subtree. Every box is then repainted, because
    // ancestors' partial states can change too.
    SetSubtreeMarked(node, value.toInt() == Qt::Checked);
    refreshChecks();
    emit folderChecked(node);
    return true;
}

Qt::ItemFlags ResultTreeModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable;
}

void ResultTreeModel::refreshChecks()
{
    if (root_ == nullptr)
        return;
    const QList<int> roles{Qt::CheckStateRole};
    // The root is no folder's sub-folder, so the loop below would never repaint it.
    const QModelIndex top = createIndex(0, 0, root_);
    emit dataChanged(top, top, roles);
    for (const Folder& f : folders_) {
        if (f.subfolders.empty())
            continue;
        const int last = static_cast<int>(f.subfolders.size()) - 1;
        // Each folder's sub-folders are repainted as one range, rows 0 to last.
        emit dataChanged(createIndex(0, 0, f.subfolders.front()),
                         createIndex(last, 0, f.subfolders.back()), roles);
    }
}
