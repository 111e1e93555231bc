// One found folder or file of a scan's result tree. Every scan method builds these; the result
// views show them, the find engine searches and marks them, and copy-out reads them back.
#pragma once

#include <QString>

#include <cstdint>
#include <vector>

// Windows FILETIME: 100-nanosecond intervals since 1601-01-01 UTC.
using FileTime = uint64_t;

class FileNode {
public:
    explicit FileNode(const QString& name = {});
    ~FileNode();

    FileNode(const FileNode&) = delete;
    FileNode& operator=(const FileNode&) = delete;

    // Takes ownership of `child` (null is ignored): makes this node a folder, sets the child's
    // parent and position, and appends it.
    void AddChild(FileNode* child);
    // The node's path in the result tree: each ancestor's name from the top down, joined by "\\".
    // Computed on demand rather than stored: a stored copy per node cost more than the node's
    // other fields together when a RAW scan puts a million hits under one folder.
    QString treePath() const;
    // Removes and destroys the last child (the FAT walk drops a folder whose walk found nothing).
    void RemoveLastChild();

    QString name;
    std::vector<FileNode*> children; // owned
    FileNode* parent = nullptr;      // not owning; null for the root
    intptr_t treeItem = 0;           // the folder's item in the result tree (its views set it); 0: none
    int marked = 0;
    int isFolder = 0;
    uint64_t size = 0;               // bytes; 64-bit so that files over 4 GiB keep their size
    FileTime created = 0;
    FileTime modified = 0;
    FileTime accessed = 0;           // no scanner fills it
    uint64_t id = 0;                 // FAT first cluster, NTFS record number or RAW hit index
    QString sourcePath;
    uint32_t attributes = 0;
    uint32_t indexInParent = 0;      // position in parent->children, so views find a row at once
    int64_t descendantCount = 0;     // kept by the result tree
    uint64_t fileCount = 0;          // files at or below this node (FinishTree)
    uint64_t markedCount = 0;        // marked files at or below this node (SetFileMarked)
};

// The root every scan builds its nodes under.
FileNode* makeResultRoot();
