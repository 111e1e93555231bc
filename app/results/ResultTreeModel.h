// The result tree's model: the folders of a found-file tree, one column, with check boxes drawn
// from the folders' mark counters. Files never appear here; the result list shows them.
#pragma once

#include "disk/tree/FileNode.h"

#include <QAbstractItemModel>
#include <QIcon>

#include <vector>

class ResultTreeModel : public QAbstractItemModel {
    Q_OBJECT
public:
    explicit ResultTreeModel(QObject* parent = nullptr);

    // Shows the folders of `root` (not owned). A root without children shows nothing. Gives every
    // folder its tree item (FileNode::treeItem, its 1-based entry here) and clears it again when
    // the model lets go of the tree (null root), so no node points at a stale entry.
    void setRoot(FileNode* root);

    QModelIndex indexOf(const FileNode* folder) const;
    static FileNode* nodeOf(const QModelIndex& index);

    // Repaints every check box (marks changed below or above any folder).
    void refreshChecks();

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

signals:
    // The user toggled a folder's check box; the whole subtree's marks have been set.
    void folderChecked(FileNode* folder);

private:
    struct Folder {
        FileNode* node = nullptr;
        int row = 0;                     // among the folders of its parent
        std::vector<FileNode*> subfolders;
    };
    const Folder* entryOf(const FileNode* node) const;
    void clearTreeItems();

    FileNode* root_ = nullptr;
    std::vector<Folder> folders_;        // FileNode::treeItem - 1 indexes this
    QIcon folderIcon_;
};
