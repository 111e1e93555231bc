// Result tree view.
#include "app/CDirectoryTree.h"

#include "app/CheckBoxHit.h"

#include <QHeaderView>
#include <QMouseEvent>

// The view owns its model as a child object. It selects one whole row at a time, has no header,
// and never edits items.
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
    // Each change of the current index, whether from the mouse, the keyboard or SelectFolder, is
    // reported as folderSelected with that index's node.
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { emit folderSelected(ResultTreeModel::nodeOf(current)); });
}

// After the model takes the new root, only the first top-level row and its direct children are
// expanded; deeper folders stay collapsed. An empty model returns before any expansion.
void CDirectoryTree::InsertTree(FileNode* root)
{
    model_->setRoot(root);
    const QModelIndex top = model_->index(0, 0);
    if (!top.isValid())
        return;
    expand(top);
    for (int row = 0; row < model_->rowCount(top); ++row)
        expand(model_->index(row, 0, top));
}

void CDirectoryTree::DeleteAllItems()
{
    // The pending check-box press is dropped before the rows go, so a release arriving after the
    // reset cannot toggle anything.
    checkPressed_ = QPersistentModelIndex();
    model_->setRoot(nullptr);
}

FileNode* CDirectoryTree::SelectedNode() const { return ResultTreeModel::nodeOf(currentIndex()); }

// Returns false for a folder the model does not hold. Otherwise it expands every ancestor so the
// row can be shown, makes the row the only selection and the current index (which emits
// folderSelected), and scrolls it into view.
bool CDirectoryTree::SelectFolder(const FileNode* folder)
{
    const QModelIndex index = model_->indexOf(folder);
    if (!index.isValid())
        return false;
    for (QModelIndex up = index.parent(); up.isValid(); up = up.parent())
        expand(up);
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    scrollTo(index);
    return true;
}

// A left press on a row's check box is remembered and consumed, and the mark itself changes on
// release. Any other press returns false so the base view handles it normally.
bool CDirectoryTree::checkBoxPress(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    const QModelIndex index = indexAt(pos);
    if (event->button() != Qt::LeftButton || !IsOnCheckBox(this, index, pos))
        return false;
    checkPressed_ = index;
    event->accept();
    return true;
}

void CDirectoryTree::mousePressEvent(QMouseEvent* event)
{
    // A click on a check box marks; it does not move the selection (and so does not refill the
    // list with another folder).
    if (!checkBoxPress(event))
        QTreeView::mousePressEvent(event);
}

void CDirectoryTree::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The second click of a double click toggles again, as two single clicks would.
    if (!checkBoxPress(event))
        QTreeView::mouseDoubleClickEvent(event);
}

// A release with no remembered press is an ordinary release.
void CDirectoryTree::mouseReleaseEvent(QMouseEvent* event)
{
    if (!checkPressed_.isValid()) {
        QTreeView::mouseReleaseEvent(event);
        return;
    }
    // The press is forgotten and the event consumed whether or not it toggles. Releasing anywhere
    // but the same row's check box cancels the toggle.
    const QModelIndex pressed = checkPressed_;
    checkPressed_ = QPersistentModelIndex();
    event->accept();
    const QPoint pos = event->position().toPoint();
    if (indexAt(pos) != pressed || !IsOnCheckBox(this, pressed, pos))
        return;
    // Only Qt::Checked counts as checked. Checked becomes Unchecked, while Unchecked or partially
    // checked becomes Checked.
    const bool checked = pressed.data(Qt::CheckStateRole).toInt() == Qt::Checked;
    model_->setData(pressed, checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
}
