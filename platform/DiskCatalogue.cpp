// Builds the disk catalogue from /sys/block or from the image variables.
#include "platform/DiskCatalogue.h"

#include "platform/FirstLine.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <compare>
#include <string_view>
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

// Block device names under the sysfs block folder accepted by `keep`, in catalogue order.
template <class Keep, class Before>
std::vector<CatalogueEntry> fromSysBlock(const fs::path& sysBlock, Keep keep, Before before)
{
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& dir : fs::directory_iterator(sysBlock, ec)) {
        std::string name = dir.path().filename().string();
        if (keep(name, dir.path()))
            names.push_back(name);
    }
    std::sort(names.begin(), names.end(), before);
    std::vector<CatalogueEntry> entries;
    for (auto& name : names)
        entries.push_back({"/dev/" + name, false});
    return entries;
}

bool isWholeDisk(const std::string& name, const fs::path& dir)
{
    // A floppy controller without a medium cannot be opened; optical drives are listed apart.
    for (const char* other : {"ram", "zram", "sr", "fd"})
        if (hasPrefix(name, other))
            return false;
    if (const std::string size = readFirstLine(dir / "size"); size == "0" || size.empty())
        return false;
    if (hasPrefix(name, "loop"))
        return !readFirstLine(dir / "loop" / "backing_file").empty();
    return true;
}

// Real disks in the kernel's order of kinds, then the other block devices, loop devices last, so
// that disk 0 is the first real disk and never a loop device.
int kindRank(const std::string& name)
{
    static const char* const kinds[] = {"sd", "hd", "vd", "xvd", "nvme", "mmcblk"};
    for (size_t i = 0; i < std::size(kinds); ++i)
        if (hasPrefix(name, kinds[i]))
            return static_cast<int>(i);
    return hasPrefix(name, "loop") ? 100 : 50;
}

// Within a kind, names compare piece by piece: digit runs by value ("nvme0n2" before "nvme0n10"),
// letter runs shorter first ("sdz" before "sdaa"), as the kernel hands the names out.
std::strong_ordering compareNamePieces(const std::string& a, const std::string& b)
{
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        const bool digits = std::isdigit(static_cast<unsigned char>(a[i])) != 0;
        auto runEnd = [digits](const std::string& s, size_t k) {
            while (k < s.size() && (std::isdigit(static_cast<unsigned char>(s[k])) != 0) == digits)
                ++k;
            return k;
        };
        if (digits != (std::isdigit(static_cast<unsigned char>(b[j])) != 0))
            return a[i] <=> b[j];
        const size_t ie = runEnd(a, i), je = runEnd(b, j);
        std::string_view ra(a.data() + i, ie - i), rb(b.data() + j, je - j);
        if (digits) {
            while (ra.size() > 1 && ra.front() == '0')
                ra.remove_prefix(1);
            while (rb.size() > 1 && rb.front() == '0')
                rb.remove_prefix(1);
        }
        if (ra.size() != rb.size())
            return ra.size() <=> rb.size();
        if (const auto c = ra.compare(rb); c != 0)
            return c <=> 0;
        i = ie;
        j = je;
    }
    return (a.size() - i) <=> (b.size() - j);
}

bool diskBefore(const std::string& a, const std::string& b)
{
    if (const int ra = kindRank(a), rb = kindRank(b); ra != rb)
        return ra < rb;
    return compareNamePieces(a, b) < 0;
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

std::vector<CatalogueEntry> physicalDisks(const std::filesystem::path& sysBlock)
{
    if (const char* list = std::getenv(kDiskImagesVariable))
        return fromVariable(list);
    return fromSysBlock(sysBlock, isWholeDisk, diskBefore);
}

std::vector<CatalogueEntry> opticalDrives()
{
    if (const char* list = std::getenv(kOpticalImagesVariable))
        return fromVariable(list);
    return fromSysBlock(
        kSysBlock, [](const std::string& name, const fs::path&) { return hasPrefix(name, "sr"); }, diskBefore);
}

Result<DevicePtr> openPhysicalDisk(int number)
{
    auto disks = physicalDisks();
    if (number < 0 || static_cast<size_t>(number) >= disks.size())
        return fail(Error::fromErrno(ENOENT, "open physical disk " + std::to_string(number)));
    return Device::open(disks[static_cast<size_t>(number)].path);
}

} // namespace platform
