// Builds a scan's found-file tree under the root "Deleted files": folder nodes are found again by
// name through a per-folder index (not by walking the children), and a file never takes the
// place of a folder of the same name, nor a folder that of a file.
#pragma once

#include "disk/tree/FileNode.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>
#include <unordered_map>

class ScanTreeBuilder {
public:
    ScanTreeBuilder();

    // The folder node for a path of folder names below the root, made where missing.
    FileNode* folderFor(const QStringList& components);
    // Adds a file node under `folder` (which belongs to this tree).
    void addFile(FileNode* folder, std::unique_ptr<FileNode> file);

    FileNode& root() { return *root_; }
    std::unique_ptr<FileNode> takeRoot();

private:
    std::unique_ptr<FileNode> root_;
    // Each folder's subfolders by name. Files are not in it, so they are never merged into.
    std::unordered_map<const FileNode*, QHash<QString, FileNode*>> subfolders_;
};
