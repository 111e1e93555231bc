// The result tree: the found folders with tri-state check boxes (unchecked, partly checked,
// checked), drawn from the folders' mark counters. A click on a check box (the item delegate
// takes it before the view selects anything) marks or unmarks the folder's whole subtree.
#pragma once

#include "app/results/ResultTreeModel.h"

#include <QTreeView>

class CDirectoryTree : public QTreeView {
    Q_OBJECT
public:
    static constexpr int kControlId = 1036;

    explicit CDirectoryTree(QWidget* parent = nullptr);

    ResultTreeModel* resultModel() const { return model_; }

    // Shows the folders of `root` (not owned), expanded two levels, without selecting anything.
    void InsertTree(FileNode* root);
    // Empties the tree (a scan starts; the nodes it showed may be freed after this).
    void DeleteAllItems();

    FileNode* SelectedNode() const;
    // Selects a folder's item, unfolding its ancestors; the selection fills the list.
    // False when the folder has no item.
    bool SelectFolder(const FileNode* folder);

signals:
    // The selection moved to another folder (null: none).
    void folderSelected(FileNode* folder);

private:
    ResultTreeModel* model_;
};
