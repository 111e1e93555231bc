// Helpers for copy-out tests: found-file trees built by hand the way the scans build them, and
// a look at everything a recovery left in its destination.
#pragma once

#include "disk/ntfs/CNTFSDrive.h"
#include "disk/tree/FileNode.h"
#include "tests/support/TestImages.h"

#include <QCryptographicHash>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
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

// Every path below `folder`, relative to it, folders included, sorted.
inline std::vector<std::string> listTree(const std::filesystem::path& folder)
{
    std::vector<std::string> paths;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        paths.push_back(std::filesystem::relative(entry.path(), folder).string());
    std::sort(paths.begin(), paths.end());
    return paths;
}

// Whether two files hold the same bytes, read only where either holds data: a recovered sparse
// file of a terabyte is compared by its few blocks of data.
inline bool sameContent(const std::string& a, const std::string& b)
{
    const int fds[2] = {::open(a.c_str(), O_RDONLY | O_CLOEXEC), ::open(b.c_str(), O_RDONLY | O_CLOEXEC)};
    struct stat sa {}, sb {};
    bool same = fds[0] >= 0 && fds[1] >= 0 && ::fstat(fds[0], &sa) == 0 && ::fstat(fds[1], &sb) == 0 &&
                sa.st_size == sb.st_size;
    std::vector<char> one(1 << 20), other(1 << 20);
    for (int fd : fds) {
        for (off_t at = 0; same && at < sa.st_size;) {
            const off_t data = ::lseek(fd, at, SEEK_DATA);
            if (data < 0)
                break; // only a hole is left
            const off_t end = std::min<off_t>(::lseek(fd, data, SEEK_HOLE), sa.st_size);
            for (at = data; same && at < end;) {
                const size_t n = static_cast<size_t>(std::min<off_t>(end - at, off_t(one.size())));
                same = ::pread(fds[0], one.data(), n, at) == ssize_t(n) && ::pread(fds[1], other.data(), n, at) == ssize_t(n) &&
                       std::equal(one.begin(), one.begin() + ssize_t(n), other.begin());
                at += off_t(n);
            }
        }
    }
    for (int fd : fds)
        if (fd >= 0)
            ::close(fd);
    return same;
}

inline std::string md5Of(const std::string& bytes)
{
    return QCryptographicHash::hash(QByteArrayView(bytes.data(), qsizetype(bytes.size())), QCryptographicHash::Md5)
        .toHex()
        .toStdString();
}

} // namespace recovery_test
