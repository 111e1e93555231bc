// Mark bookkeeping over the found-file tree.
#include "disk/tree/FileMarks.h"

void FinishTree(FileNode* root)
{
    if (root == nullptr)
        return;
    // Post-order without recursion: collect nodes in pre-order, then fold counts in reverse.
    std::vector<FileNode*> order{root};
    // Pre-order puts every parent before its children, so the reverse loop finishes each child
    // before folding it into its parent.
    ForEachDescendant(root, [&](FileNode* n) { order.push_back(n); });
    for (FileNode* n : order) {
        // Folder counters restart from zero, keeping the tree item, so a second run does not add
        // to old totals.
        if (n->isFolder)
            n->folderCounts() = {0, 0, 0, n->treeItem()};
    }
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        FileNode* n = *it;
        if (!n->isFolder) {
            n->countedMark = n->marked ? 1 : 0;
        } else {
            // A folder's own mark follows its files, as SetFileMarked keeps it afterwards.
            n->marked = (n->fileCount() > 0 && n->markedCount() == n->fileCount()) ? 1 : 0;
        }
        // The root is not folded into its parent, so a subtree can be finished alone; the +1
        // counts the child itself among its parent's descendants.
        if (FileNode* p = n->parent; p != nullptr && n != root) {
            FileNode::FolderCounts& counts = p->folderCounts();
            counts.fileCount += n->fileCount();
            counts.markedCount += n->markedCount();
            counts.descendantCount += n->descendantCount() + 1;
        }
    }
}

bool SetFileMarked(FileNode* file, bool marked)
{
    // An unchanged mark returns early, which keeps a file from being counted twice in its folders.
    if (file == nullptr || file->isFolder || (file->marked != 0) == marked)
        return false;
    file->marked = marked ? 1 : 0;
    file->countedMark = marked ? 1 : 0;
    // Every ancestor up to the top moves by one: a folder with 2 files, 1 marked, becomes marked
    // when the second is.
    for (FileNode* p = file->parent; p != nullptr; p = p->parent) {
        FileNode::FolderCounts& counts = p->folderCounts();
        if (marked)
            ++counts.markedCount;
        else
            --counts.markedCount;
        p->marked = (counts.fileCount > 0 && counts.markedCount == counts.fileCount) ? 1 : 0;
    }
    return true;
}

uint64_t SetSubtreeMarked(FileNode* node, bool marked)
{
    if (node == nullptr)
        return 0;
    uint64_t changed = SetFileMarked(node, marked) ? 1 : 0;
    ForEachDescendant(node, [&](FileNode* n) {
        if (SetFileMarked(n, marked))
            ++changed;
    });
    return changed;
}

CheckState NodeCheckState(const FileNode* node)
{
    if (node == nullptr)
        return CheckState::Unchecked;
    if (!node->isFolder)
        return node->marked ? CheckState::Checked : CheckState::Unchecked;
    if (node->markedCount() == 0)
        return CheckState::Unchecked;
    // Example: 2 of 5 files marked gives PartlyChecked.
    return node->markedCount() == node->fileCount() ? CheckState::Checked : CheckState::PartlyChecked;
}
