// Helpers for copy-out tests: found-file trees built by hand the way the scans build them, and
// a look at everything a recovery left in its destination.
#pragma once

#include "disk/ntfs/CNTFSDrive.h"
#include "disk/tree/FileNode.h"
#include "tests/support/TestImages.h"

#include <QCryptographicHash>
#include <QString>
#include <QStringList>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace recovery_test {

// The folder node named `name` below `parent`, made when missing (as the scans place files).
inline FileNode* folderAt(FileNode* parent, const QString& name)
{
    for (FileNode* child : parent->children)
        if (child->isFolder && child->name() == name)
            return child;
    auto* folder = new FileNode(name);
    folder->isFolder = 1;
    parent->AddChild(folder);
    return folder;
}

// A marked file node at `folders` below `root`.
inline FileNode* addFile(FileNode* root, const QStringList& folders, const QString& name, uint64_t id,
                         uint64_t size = 0)
{
    FileNode* at = root;
    for (const QString& f : folders)
        at = folderAt(at, f);
    auto* file = new FileNode(name);
    file->id = id;
    file->size = size;
    file->marked = 1;
    at->AddChild(file);
    return file;
}

// An NTFS volume of an image opened for copy-out, or null when it cannot be.
inline std::shared_ptr<CNTFSDrive> openDrive(const std::string& image, uint64_t startSector)
{
    auto device = platform::Device::open(image);
    if (!device)
        return nullptr;
    auto drive = std::make_shared<CNTFSDrive>();
    drive->SetDriveHandle(*device);
    drive->SetStartSector(startSector, 512);
    return drive->Open() ? drive : nullptr;
}

inline std::unique_ptr<FileNode> newRoot() { return std::unique_ptr<FileNode>(makeResultRoot()); }

// Every path below `folder`, relative to it, folders included.
inline std::vector<std::string> listTree(const std::filesystem::path& folder)
{
    std::vector<std::string> paths;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        paths.push_back(std::filesystem::relative(entry.path(), folder).string());
    return paths;
}

inline std::string md5Of(const std::string& bytes)
{
    return QCryptographicHash::hash(QByteArrayView(bytes.data(), qsizetype(bytes.size())), QCryptographicHash::Md5)
        .toHex()
        .toStdString();
}

} // namespace recovery_test
