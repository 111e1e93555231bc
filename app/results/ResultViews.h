// What the main dialog does with the result tree and list, in one place. The dialog keeps the
// two views as its members `resultTree` and `resultList` and one ResultViews over them, and
// forwards to it:
//
//   scan start        ClearViews()            both views empty; the last tree stays owned, unshown
//   scan end          ShowResultTree(root)    takes the new tree, frees the previous one
//   Recover, Find     Root()                  the tree shown (the dialog's resultRoot)
//   Preview           SelectedListNodes()     the selected rows' entries, in row order
//   after a recovery  ClearAllMarks()
//   find: mark        SetFileMarked or SetSubtreeMarked per match, then
//                     RefreshListChecks() once at the end of the run
//   find: select      resultList.ClearSelection(); SelectNode(node)
//
// Marks live in the nodes and change only through disk/FileMarks, so the folders' counters and
// both views' check boxes always agree. marksChanged() tells the dialog that the user changed a
// mark in either view; resultList's checkboxClicked(row) is the list's own report of a click.
// Everything here runs on the main thread.
#pragma once

#include "app/results/ListSort.h"
#include "disk/tree/FileNode.h"

#include <QObject>
#include <QPointer>

#include <memory>
#include <vector>

class CDirectoryTree;
class CListCtrlEx;

class ResultViews : public QObject {
    Q_OBJECT
public:
    // The views are not owned; they must outlive this object. Sets up the list's columns with
    // the translated titles.
    ResultViews(CDirectoryTree* tree, CListCtrlEx* list, QObject* parent = nullptr);
    ~ResultViews() override;

    // Takes ownership of `root` (may be null). Empties both views, frees the previous tree, then
    // shows the new one expanded two levels with its root selected and the list showing the
    // root's entries. A root without children leaves both views empty.
    void ShowResultTree(FileNode* root);
    // Empties both views without freeing the tree.
    void ClearViews();
    // The tree shown; null before the first one and while the views are empty (a scan runs), so
    // nothing walks a tree the user no longer sees.
    FileNode* Root() const { return shown_ ? root_.get() : nullptr; }

    // Shows the entries of `folder` in the list, folders first by name.
    void FillFileList(FileNode* folder);
    // A click on a list column title: sorts by it, ascending on the first click of the run,
    // then alternating whatever column is clicked.
    void OnColumnclickFileList(int column);
    const ListSortState& sortState() const { return sortState_; }

    // Repaints every check box of both views from the marks (after a find-and-mark run).
    void RefreshListChecks();
    // Unmarks every node of the tree shown (after a recovery).
    void ClearAllMarks();

    // Selects a node for the find engine: a folder's item in the tree, or a file's row in its
    // folder (the tree selects the folder first, which fills the list).
    void SelectNode(FileNode* node);
    std::vector<FileNode*> SelectedListNodes() const;

signals:
    void marksChanged();

private:
    void OnSelchangedDirTree(FileNode* folder);
    void OnListCheckboxClicked(int row);

    QPointer<CDirectoryTree> tree_;
    QPointer<CListCtrlEx> list_;
    std::unique_ptr<FileNode> root_;
    bool shown_ = false;
    ListSortState sortState_;
};
