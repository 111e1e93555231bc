// Item order of the result tree over FileNode folders.
#include "app/find/FindTreeOrder.h"

#include "disk/tree/FileNode.h"

#include <cstddef>

namespace {

// Position of `node` among its parent's children; indexInParent is trusted only when it agrees.
size_t positionInParent(const FileNode* node)
{
    // Requires a non-null parent. Both callers only reach this point for nodes that are not the
    // root.
    const auto& siblings = node->parent->children;
    if (node->indexInParent < siblings.size() && siblings[node->indexInParent] == node)
        return node->indexInParent;
    for (size_t i = 0; i < siblings.size(); ++i) {
        if (siblings[i] == node)
            return i;
    }
    // A node missing from its parent's list gives the child count, so the forward sibling scan
    // finds nothing.
    return siblings.size();
}

// Null entries in a children list count as non-folders, so every scan skips them.
bool isFolder(const FileNode* node) { return node != nullptr && node->isFolder; }

FileNode* firstFolderChild(const FileNode* folder)
{
    for (FileNode* child : folder->children) {
        if (isFolder(child))
            return child;
    }
    return nullptr;
}

FileNode* lastFolderChild(const FileNode* folder)
{
    for (auto it = folder->children.rbegin(); it != folder->children.rend(); ++it) {
        if (isFolder(*it))
            return *it;
    }
    return nullptr;
}

FileNode* nextFolderSibling(const FileNode* node)
{
    const auto& siblings = node->parent->children;
    for (size_t i = positionInParent(node) + 1; i < siblings.size(); ++i) {
        if (isFolder(siblings[i]))
            return siblings[i];
    }
    return nullptr;
}

FileNode* previousFolderSibling(const FileNode* node)
{
    const auto& siblings = node->parent->children;
    // The `i-- > 0` test walks i from position minus one down to zero without unsigned
    // wrap-around. At position zero the body never runs.
    for (size_t i = positionInParent(node); i-- > 0;) {
        if (isFolder(siblings[i]))
            return siblings[i];
    }
    return nullptr;
}

// The last item of the tree under (and including) `root`.
FileNode* lastFolderItem(FileNode* root)
{
    // Descends through the last subfolder at each level: for A with subfolders B and C, where C
    // holds D, it returns D.
    FileNode* node = root;
    while (node != nullptr) {
        FileNode* last = lastFolderChild(node);
        if (last == nullptr)
            return node;
        node = last;
    }
    return nullptr;
}

} // namespace

FileNode* NextFolderItem(FileNode* folder)
{
    if (folder == nullptr)
        return nullptr;
    if (FileNode* child = firstFolderChild(folder))
        return child;
    // Climbs ancestors until the root, which has no parent. For R holding A{A1} and B, Next(A1)
    // finds no sibling of A1, then A's next sibling, B.
    for (FileNode* node = folder; node->parent != nullptr; node = node->parent) {
        if (FileNode* sibling = nextFolderSibling(node))
            return sibling;
    }
    return nullptr;
}

FileNode* PreviousFolderItem(FileNode* folder)
{
    if (folder == nullptr || folder->parent == nullptr)
        return nullptr;
    if (FileNode* sibling = previousFolderSibling(folder))
        return lastFolderItem(sibling);
    // The parent precedes its first subfolder in depth-first order.
    return folder->parent;
}
