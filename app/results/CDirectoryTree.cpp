// Result tree view.
#include "app/results/CDirectoryTree.h"

#include <QHeaderView>

CDirectoryTree::CDirectoryTree(QWidget* parent) : QTreeView(parent), model_(new ResultTreeModel(this))
{
    setObjectName(QStringLiteral("resultTree"));
    setProperty("controlId", kControlId);
    setModel(model_);
    setHeaderHidden(true);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setIconSize(QSize(16, 16));
    // The current index also moves when SelectFolder calls setCurrentIndex, so a programmatic
    // selection reaches the list through this same signal; nodeOf gives null when no folder is
    // current.
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { emit folderSelected(ResultTreeModel::nodeOf(current)); });
}

void CDirectoryTree::InsertTree(FileNode* root)
{
    model_->setRoot(root);
    const QModelIndex top = model_->index(0, 0);
    // When nothing is shown (for example after DeleteAllItems), there is no top row and nothing is
    // expanded.
    if (!top.isValid())
        return;
    expand(top);
    // Expanding the top and each of its direct children gives the two levels.
    for (int row = 0; row < model_->rowCount(top); ++row)
        expand(model_->index(row, 0, top));
}

void CDirectoryTree::DeleteAllItems()
{
    model_->setRoot(nullptr);
}

FileNode* CDirectoryTree::SelectedNode() const { return ResultTreeModel::nodeOf(currentIndex()); }

bool CDirectoryTree::SelectFolder(const FileNode* folder)
{
    const QModelIndex index = model_->indexOf(folder);
    if (!index.isValid())
        return false;
    // Every ancestor is expanded first, so the item is visible before it is selected and scrolled
    // to.
    for (QModelIndex up = index.parent(); up.isValid(); up = up.parent())
        expand(up);
    // ClearAndSelect drops any earlier selection; currentChanged then emits folderSelected.
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    scrollTo(index);
    return true;
}
