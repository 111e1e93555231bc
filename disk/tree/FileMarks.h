// Marks for recovery and the per-folder counters that the check boxes are drawn from. Every
// change of a mark goes through these functions, so a folder's counters move only when a file's
// mark really changes (marking a file twice leaves its folders as they were).
#pragma once

#include "disk/tree/FileNode.h"

enum class CheckState { Unchecked, PartlyChecked, Checked };

// Counts the files below every folder (FileNode::fileCount), the nodes below every node
// (descendantCount) and the marked files (markedCount). Run once when a tree is complete.
void FinishTree(FileNode* root);

// Sets a file's mark; returns true when it changed. Folders' counters follow.
bool SetFileMarked(FileNode* file, bool marked);
// Sets the mark of every file below (and including) `node`; returns how many marks changed.
uint64_t SetSubtreeMarked(FileNode* node, bool marked);

// A file: its mark. A folder: checked when every file below it is marked (and it has any),
// partly checked when some are, else unchecked.
CheckState NodeCheckState(const FileNode* node);

// Calls fn(node) for every node below `root` (not root itself), depth-first in child order,
// without recursion.
template <class Fn>
void ForEachDescendant(FileNode* root, Fn fn)
{
    std::vector<std::pair<FileNode*, size_t>> stack{{root, 0}};
    while (!stack.empty()) {
        auto& [node, next] = stack.back();
        if (next >= node->children.size()) {
            stack.pop_back();
            continue;
        }
        FileNode* child = node->children[next++];
        if (child == nullptr)
            continue;
        fn(child);
        if (!child->children.empty())
            stack.push_back({child, 0});
    }
}
