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
    child->treePath = treePath + QStringLiteral("\\") + child->name;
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

FileNode* makeResultRoot()
{
    auto* root = new FileNode(QStringLiteral("Deleted files"));
    root->treePath = QStringLiteral("Deleted Files");
    root->isFolder = 1;
    return root;
}
