// One found folder or file of a scan's result tree. Every scan method builds these; the result
// views show them, the find engine searches and marks them, and copy-out reads them back.
//
// A RAW scan makes millions of nodes, so a node holds only what every node needs; the name, times
// and source path of a described file live in a block of their own, and a numbered file (a RAW
// hit, "12.jpeg") has no such block: its name follows from its id and its type.
#pragma once

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

// Windows FILETIME: 100-nanosecond intervals since 1601-01-01 UTC.
using FileTime = uint64_t;

class FileNode {
public:
    explicit FileNode(const QString& name = {});
    // A file named by its number: id + 1, a dot and `suffix` ("12.jpeg" for id 11). The name is
    // made when read; `suffix` must outlive the node (a name from a static table).
    FileNode(uint64_t id, const char* suffix);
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

    QString name() const;
    void setName(const QString& name);
    // A numbered file's name is made from its number, so two of them compare by number.
    bool isNumbered() const { return numbered_; }

    // The file's folder on its volume, as the scan wrote it; "\\" for a numbered file.
    QString sourcePath() const;
    void setSourcePath(const QString& path);
    FileTime created() const;
    FileTime modified() const;
    FileTime accessed() const; // no scanner fills it
    void setCreated(FileTime time);
    void setModified(FileTime time);
    void setAccessed(FileTime time);
    uint32_t attributes() const;
    void setAttributes(uint32_t attributes);

    // The folder's item in the result tree (its views set it); 0: none, and always 0 on a file.
    intptr_t treeItem() const { return folder_ ? folder_->treeItem : 0; }
    void setTreeItem(intptr_t item);

    // Counters of a folder, kept by FinishTree and the mark functions (FileMarks.h). A file counts
    // itself once and has no descendants.
    struct FolderCounts {
        int64_t descendantCount = 0; // nodes below the folder
        uint64_t fileCount = 0;      // files at or below it
        uint64_t markedCount = 0;    // marked files at or below it
        intptr_t treeItem = 0;
    };
    int64_t descendantCount() const { return folder_ ? folder_->descendantCount : 0; }
    uint64_t fileCount() const { return isFolder ? (folder_ ? folder_->fileCount : 0) : 1; }
    uint64_t markedCount() const { return isFolder ? (folder_ ? folder_->markedCount : 0) : countedMark; }
    FolderCounts& folderCounts();

    std::vector<FileNode*> children; // owned
    FileNode* parent = nullptr;      // not owning; null for the root
    uint64_t size = 0;               // bytes; 64-bit so that files over 4 GiB keep their size
    uint64_t id = 0;                 // FAT first cluster, NTFS record number or RAW hit index

private:
    struct Details {
        QString name;
        QString sourcePath;
        FileTime created = 0;
        FileTime modified = 0;
        FileTime accessed = 0;
        uint32_t attributes = 0;
    };
    const Details& details() const;
    Details& editDetails();

    union {
        Details* details_ = nullptr; // owned; null until something is set (a numbered node: never)
        const char* suffix_;         // a numbered node's type name
    };
    std::unique_ptr<FolderCounts> folder_; // made when a folder's counters are first written

public:
    uint32_t indexInParent = 0; // position in parent->children, so views find a row at once
    uint8_t marked = 0;
    uint8_t isFolder = 0;
    uint8_t countedMark = 0;    // a file's mark as its folders have counted it (SetFileMarked)

private:
    bool numbered_ = false;
};

// The root every scan builds its nodes under.
FileNode* makeResultRoot();
