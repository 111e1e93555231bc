// FileNode construction, child insertion, and destruction that walks the tree with an explicit
// stack, so a crafted tree of any depth cannot overflow the call stack.
#include "disk/FileNode.h"

FileNode::FileNode(const QString& nodeName) : name(nodeName) {}

FileNode::~FileNode()
{
    // Detach the whole subtree into a work list and free it bottom-up without recursion: each
    // node's children are moved out before the node itself is deleted, so every delete below
    // runs on a node with no children.
    std::vector<FileNode*> pending;
    pending.swap(children);
    while (!pending.empty()) {
        FileNode* node = pending.back();
        if (node == nullptr) {
            pending.pop_back();
            continue;
        }
        if (!node->children.empty()) {
            for (FileNode* child : node->children)
                pending.push_back(child);
            node->children.clear();
            continue;
        }
        pending.pop_back();
        delete node;
    }
}

void FileNode::AddChild(FileNode* child)
{
    if (child == nullptr)
        return;
    isFolder = 1;
    child->parent = this;
    child->indexInParent = static_cast<uint32_t>(children.size());
    children.push_back(child);
}

void FileNode::RemoveLastChild()
{
    if (children.empty())
        return;
    FileNode* last = children.back();
    children.pop_back();
    delete last;
}

QString FileNode::treePath() const
{
    // Parent links only ever point up a tree built by AddChild, so the walk ends at the root;
    // the bound is there in case a caller wired `parent` by hand into a loop.
    constexpr int kMaxDepth = 1 << 16;
    std::vector<const FileNode*> chain;
    for (const FileNode* n = this; n != nullptr && chain.size() < kMaxDepth; n = n->parent)
        chain.push_back(n);
    QString path;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (it != chain.rbegin())
            path += QLatin1Char('\\');
        // The result root reads "Deleted Files" in paths, with the capital its tree path always had.
        const bool resultRoot = (*it)->parent == nullptr && (*it)->name == QLatin1String("Deleted files");
        path += resultRoot ? QStringLiteral("Deleted Files") : (*it)->name;
    }
    return path;
}

FileNode* makeResultRoot()
{
    auto* root = new FileNode(QStringLiteral("Deleted files"));
    root->isFolder = 1;
    return root;
}
