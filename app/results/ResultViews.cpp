// Result views controller.
#include "app/results/ResultViews.h"

#include "app/results/CDirectoryTree.h"
#include "app/results/CListCtrlEx.h"
#include "app/language/Translate.h"
#include "disk/tree/FileMarks.h"

#include <QHeaderView>
#include <QThread>

ResultViews::ResultViews(CDirectoryTree* tree, CListCtrlEx* list, QObject* parent)
    : QObject(parent), tree_(tree), list_(list)
{
    // The list is given the tree before its columns are set up.
    list_->setResultTree(tree_);
    // The Id title is passed as is; the others go through Translate.
    list_->InitColumns({Translate(QStringLiteral("Name")), Translate(QStringLiteral("Size")),
                        Translate(QStringLiteral("Created")), Translate(QStringLiteral("Modified")),
                        QStringLiteral("Id")});
    connect(tree_, &CDirectoryTree::folderSelected, this, &ResultViews::OnSelchangedDirTree);
    // A tree check can mark rows of the folder the list shows, so the list repaints its boxes too.
    connect(tree_->resultModel(), &ResultTreeModel::folderChecked, this, [this] {
        list_->resultModel()->refreshChecks();
        emit marksChanged();
    });
    connect(list_, &CListCtrlEx::checkboxClicked, this, &ResultViews::OnListCheckboxClicked);
    connect(list_->horizontalHeader(), &QHeaderView::sectionClicked, this, &ResultViews::OnColumnclickFileList);
}

ResultViews::~ResultViews()
{
    // The views may live on after this object; they must not keep pointers into the tree.
    if (tree_ && list_)
        ClearViews();
}

void ResultViews::ClearViews()
{
    // The list lets go of its folder before the tree items are deleted.
    list_->resultModel()->setFolder(nullptr);
    tree_->DeleteAllItems();
    shown_ = false;
}

void ResultViews::ShowResultTree(FileNode* root)
{
    // The old tree is freed here, on the main thread, after the views let go of it: nothing
    // that paints or walks it can run between the two.
    Q_ASSERT(QThread::currentThread() == thread());
    ClearViews();
    // The previous tree is freed only after both views were emptied by ClearViews.
    root_.reset(root);
    // Set even for a null root, so Root() then returns null through root_.
    shown_ = true;
    if (root == nullptr)
        return;
    FinishTree(root);
    tree_->InsertTree(root);
    tree_->SelectFolder(root);
}

void ResultViews::OnSelchangedDirTree(FileNode* folder)
{
    if (folder != nullptr)
        FillFileList(folder);
}

void ResultViews::FillFileList(FileNode* folder)
{
    // The indicator is hidden because setFolder sorts folder-first, not by sortState_.
    list_->horizontalHeader()->setSortIndicatorShown(false);
    list_->resultModel()->setFolder(folder);
    list_->FitNumberColumns();
    list_->scrollToTop();
}

void ResultViews::OnColumnclickFileList(int column)
{
    sortState_.column = column;
    // The direction flips on every click, whichever column is clicked. A newly clicked column
    // therefore continues the alternation.
    sortState_.ascending = !sortState_.ascending;
    list_->resultModel()->sortRows(sortState_);
    QHeaderView* header = list_->horizontalHeader();
    header->setSortIndicator(column, sortState_.ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
    header->setSortIndicatorShown(true);
}

void ResultViews::OnListCheckboxClicked(int row)
{
    FileNode* node = list_->NodeAt(row);
    if (node == nullptr || node->parent == nullptr)
        return;
    // The list set the mark through the counters; the tree only has to show them.
    tree_->resultModel()->refreshChecks();
    emit marksChanged();
}

void ResultViews::RefreshListChecks()
{
    list_->resultModel()->refreshChecks();
    tree_->resultModel()->refreshChecks();
}

void ResultViews::ClearAllMarks()
{
    // Works on root_ whether or not it is shown.
    SetSubtreeMarked(root_.get(), false);
    RefreshListChecks();
}

void ResultViews::SelectNode(FileNode* node)
{
    if (node == nullptr)
        return;
    if (node->isFolder) {
        tree_->SelectFolder(node);
        return;
    }
    // The folder is selected only when it is not already selected, because selecting refills the
    // list.
    if (node->parent != nullptr && tree_->SelectedNode() != node->parent)
        tree_->SelectFolder(node->parent);
    // This runs after any folder change, so the list already holds the file's row.
    list_->SelectNode(node);
}

std::vector<FileNode*> ResultViews::SelectedListNodes() const { return list_->SelectedNodes(); }
