// FileNode construction, child insertion, and destruction that walks the tree with an explicit
// stack, so a crafted tree of any depth cannot overflow the call stack.
#include "disk/tree/FileNode.h"

FileNode::FileNode(const QString& nodeName)
{
    if (!nodeName.isEmpty())
        editDetails().name = nodeName;
}

FileNode::FileNode(uint64_t number, const char* suffix) : id(number), suffix_(suffix), numbered_(true) {}

FileNode::~FileNode()
{
    if (!numbered_)
        delete details_;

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
        const bool resultRoot = (*it)->parent == nullptr && (*it)->name() == QLatin1String("Deleted files");
        path += resultRoot ? QStringLiteral("Deleted Files") : (*it)->name();
    }
    return path;
}

FileNode* makeResultRoot()
{
    auto* root = new FileNode(QStringLiteral("Deleted files"));
    root->isFolder = 1;
    return root;
}

QString FileNode::name() const
{
    if (numbered_)
        return QString::number(id + 1) + QLatin1Char('.') + QLatin1String(suffix_);
    return details().name;
}

void FileNode::setName(const QString& nodeName) { editDetails().name = nodeName; }

QString FileNode::sourcePath() const { return numbered_ ? QStringLiteral("\\") : details().sourcePath; }
void FileNode::setSourcePath(const QString& path) { editDetails().sourcePath = path; }
FileTime FileNode::created() const { return details().created; }
FileTime FileNode::modified() const { return details().modified; }
FileTime FileNode::accessed() const { return details().accessed; }
uint32_t FileNode::attributes() const { return details().attributes; }
void FileNode::setAttributes(uint32_t value) { editDetails().attributes = value; }
void FileNode::setAccessed(FileTime time) { editDetails().accessed = time; }

void FileNode::setCreated(FileTime time) { editDetails().created = time; }
void FileNode::setModified(FileTime time) { editDetails().modified = time; }

void FileNode::setTreeItem(intptr_t item)
{
    if (item != 0 || folder_)
        folderCounts().treeItem = item;
}

FileNode::FolderCounts& FileNode::folderCounts()
{
    if (!folder_)
        folder_ = std::make_unique<FolderCounts>();
    return *folder_;
}

const FileNode::Details& FileNode::details() const
{
    static const Details none;
    return !numbered_ && details_ != nullptr ? *details_ : none;
}

FileNode::Details& FileNode::editDetails()
{
    if (numbered_) {
        // The name stops following the number once anything else about the node is written.
        auto* made = new Details{name(), sourcePath()};
        numbered_ = false;
        details_ = made;
    } else if (details_ == nullptr) {
        details_ = new Details;
    }
    return *details_;
}
