// Builds the disk catalogue from /sys/block or from the image variables.
#include "platform/DiskCatalogue.h"

#include "platform/FirstLine.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>

namespace platform {
namespace {

namespace fs = std::filesystem;

bool hasPrefix(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

std::vector<CatalogueEntry> fromVariable(const char* list)
{
    std::vector<CatalogueEntry> entries;
    for (auto& path : splitPathList(list))
        entries.push_back({path, true});
    return entries;
}

// Block device names under /sys/block accepted by `keep`, sorted so that numbering is stable.
template <class Keep>
std::vector<CatalogueEntry> fromSysBlock(Keep keep)
{
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& dir : fs::directory_iterator("/sys/block", ec)) {
        std::string name = dir.path().filename().string();
        if (keep(name, dir.path()))
            names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    std::vector<CatalogueEntry> entries;
    for (auto& name : names)
        entries.push_back({"/dev/" + name, false});
    return entries;
}

bool isWholeDisk(const std::string& name, const fs::path& dir)
{
    if (hasPrefix(name, "ram") || hasPrefix(name, "zram") || hasPrefix(name, "sr"))
        return false;
    if (const std::string size = readFirstLine(dir / "size"); size == "0" || size.empty())
        return false;
    if (hasPrefix(name, "loop"))
        return !readFirstLine(dir / "loop" / "backing_file").empty();
    return true;
}

} // namespace

std::vector<std::string> splitPathList(const std::string& list)
{
    std::vector<std::string> items;
    size_t start = 0;
    while (start <= list.size()) {
        size_t end = list.find(':', start);
        if (end == std::string::npos)
            end = list.size();
        if (end > start)
            items.push_back(list.substr(start, end - start));
        start = end + 1;
    }
    return items;
}

std::vector<CatalogueEntry> physicalDisks()
{
    if (const char* list = std::getenv(kDiskImagesVariable))
        return fromVariable(list);
    return fromSysBlock(isWholeDisk);
}

std::vector<CatalogueEntry> opticalDrives()
{
    if (const char* list = std::getenv(kOpticalImagesVariable))
        return fromVariable(list);
    return fromSysBlock([](const std::string& name, const fs::path&) { return hasPrefix(name, "sr"); });
}

Result<DevicePtr> openPhysicalDisk(int number)
{
    auto disks = physicalDisks();
    if (number < 0 || static_cast<size_t>(number) >= disks.size())
        return fail(Error::fromErrno(ENOENT, "open physical disk " + std::to_string(number)));
    return Device::open(disks[static_cast<size_t>(number)].path);
}

} // namespace platform
