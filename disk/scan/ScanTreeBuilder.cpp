// Folder lookup by index and file insertion for the scan's found-file tree.
#include "disk/scan/ScanTreeBuilder.h"

ScanTreeBuilder::ScanTreeBuilder() : root_(makeResultRoot()) {}

FileNode* ScanTreeBuilder::folderFor(const QStringList& components)
{
    FileNode* current = root_.get();
    for (const QString& name : components) {
        auto& index = subfolders_[current];
        auto it = index.constFind(name);
        if (it != index.constEnd()) {
            current = it.value();
            continue;
        }
        // A missing name gets a new folder node, flagged as a folder before it has any children,
        // and indexed so later paths reuse it.
        auto* folder = new FileNode(name);
        folder->isFolder = 1;
        current->AddChild(folder);
        index.insert(name, folder);
        current = folder;
    }
    return current;
}

void ScanTreeBuilder::addFile(FileNode* folder, std::unique_ptr<FileNode> file)
{
    // Files stay out of the index, so a same-named folder added later gets its own node.
    folder->AddChild(file.release());
}

std::unique_ptr<FileNode> ScanTreeBuilder::takeRoot()
{
    // The index points into the tree being handed away, so it is emptied; root_ is empty
    // afterwards.
    subfolders_.clear();
    return std::move(root_);
}
