// Mount-point lookups over /sys/block, /sys/dev/block and /proc/self/mountinfo.
#include "platform/MountTable.h"

#include "platform/Device.h"
#include "platform/FirstLine.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace platform {
namespace {

namespace fs = std::filesystem;

// `absolute` (a path under /sys or /proc) below the folder kSystemRootVariable names, if set.
fs::path systemPath(const std::string& absolute)
{
    const char* root = std::getenv(kSystemRootVariable);
    // An empty value counts as unset, so the host's own /sys and /proc are read.
    if (!root || !*root)
        return absolute;
    // relative_path drops the leading "/", because joining an absolute path would replace the
    // root. For example, root "/tmp/t" with "/proc/self/mountinfo" gives
    // "/tmp/t/proc/self/mountinfo".
    return fs::path(root) / fs::path(absolute).relative_path();
}

std::optional<dev_t> parseDevNumber(const std::string& majMin)
{
    unsigned major = 0, minor = 0;
    char colon = 0;
    std::istringstream in(majMin);
    // Text that is not "major:minor", including the empty string of an unreadable file, gives
    // nullopt rather than device 0:0.
    if (!(in >> major >> colon >> minor) || colon != ':')
        return std::nullopt;
    return makedev(major, minor);
}

// The /sys/block folder of a whole disk given by its device number.
std::optional<fs::path> sysBlockFolder(dev_t disk)
{
    std::error_code ec;
    fs::path link = systemPath("/sys/dev/block/" + std::to_string(major(disk)) + ":" + std::to_string(minor(disk)));
    // The /sys/dev/block entry is a link; canonical resolves it to the disk's own folder, whose
    // child folders are searched for partitions.
    fs::path target = fs::canonical(link, ec);
    if (ec)
        return std::nullopt;
    return target;
}

std::optional<dev_t> partitionOnBlockDisk(dev_t disk, uint64_t startSector)
{
    // Start sector 0 stands for a whole-disk volume, so the disk's own number is the answer and
    // sysfs is not read.
    if (startSector == 0)
        return disk;
    auto folder = sysBlockFolder(disk);
    if (!folder)
        return std::nullopt;
    std::error_code ec;
    for (const auto& child : fs::directory_iterator(*folder, ec)) {
        // Only children holding a "partition" attribute are partitions, so the disk's other
        // subfolders are skipped.
        if (!fs::exists(child.path() / "partition"))
            continue;
        // This is a text comparison: the "start" attribute's decimal sector count is matched
        // against startSector written in decimal.
        if (readFirstLine(child.path() / "start") == std::to_string(startSector))
            return parseDevNumber(readFirstLine(child.path() / "dev"));
    }
    return std::nullopt;
}

std::optional<dev_t> loopDeviceOfImage(const std::string& imagePath, uint64_t startSector)
{
    std::error_code ec;
    // The backing_file text is compared with the canonical path, so a relative or linked image
    // path still matches.
    fs::path image = fs::canonical(imagePath, ec);
    if (ec)
        return std::nullopt;
    for (const auto& dir : fs::directory_iterator(systemPath("/sys/block"), ec)) {
        if (dir.path().filename().string().rfind("loop", 0) != 0)
            continue;
        if (readFirstLine(dir.path() / "loop" / "backing_file") != image.string())
            continue;
        // The offset is in bytes, and unreadable text parses as 0.
        const uint64_t offset = std::strtoull(readFirstLine(dir.path() / "loop" / "offset").c_str(), nullptr, 10);
        auto loop = parseDevNumber(readFirstLine(dir.path() / "dev"));
        if (!loop)
            continue;
        // A loop device set up at the partition's own byte offset is that partition. For example,
        // start sector 2048 matches offset 1048576.
        if (offset == sectorsToBytes(startSector))
            return loop;
        // A loop device over the whole image may carry partition devices of its own, and those are
        // searched for the start sector.
        if (offset == 0)
            if (auto part = partitionOnBlockDisk(*loop, startSector))
                return part;
    }
    return std::nullopt;
}

} // namespace

std::optional<dev_t> partitionDeviceNumber(const std::string& diskPath, uint64_t startSector)
{
    struct stat st {};
    if (::stat(diskPath.c_str(), &st) != 0)
        return std::nullopt;
    if (S_ISBLK(st.st_mode))
        return partitionOnBlockDisk(st.st_rdev, startSector);
    if (S_ISREG(st.st_mode))
        return loopDeviceOfImage(diskPath, startSector);
    return std::nullopt;
}

std::string unescapeMountPath(const std::string& field)
{
    std::string out;
    for (size_t i = 0; i < field.size(); ++i) {
        // An escape is a backslash followed by three octal digits, so "\040" becomes a space. A
        // backslash without them is copied as it is.
        if (field[i] == '\\' && i + 3 < field.size()) {
            const std::string digits = field.substr(i + 1, 3);
            if (digits.size() == 3 && digits.find_first_not_of("01234567") == std::string::npos) {
                out.push_back(static_cast<char>(std::stoi(digits, nullptr, 8)));
                i += 3;
                continue;
            }
        }
        out.push_back(field[i]);
    }
    return out;
}

std::optional<std::string> mountPointOf(dev_t dev)
{
    std::ifstream in(systemPath("/proc/self/mountinfo"));
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string id, parent, majMin, root, mountPoint;
        // Lines with fewer than five fields are skipped. The third field is major:minor and the
        // fifth is the mount point.
        if (!(fields >> id >> parent >> majMin >> root >> mountPoint))
            continue;
        // The first matching line wins, so a file system mounted in several places gives the first
        // listed mount point.
        if (parseDevNumber(majMin) == dev)
            return unescapeMountPath(mountPoint);
    }
    return std::nullopt;
}

std::optional<std::string> mountPointOfPartition(const std::string& diskPath, uint64_t startSector)
{
    auto dev = partitionDeviceNumber(diskPath, startSector);
    if (!dev)
        return std::nullopt;
    return mountPointOf(*dev);
}

std::optional<dev_t> fileSystemDeviceOf(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return std::nullopt;
    // st_dev is the device of the file system holding the path, not a device node's own number
    // (st_rdev).
    return st.st_dev;
}

} // namespace platform
