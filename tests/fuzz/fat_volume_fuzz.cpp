// Fuzz target for the FAT reader: the input is a volume image. Its first sector goes through
// the boot sector parser, every 32-byte slot through the directory entry decoders, and the whole
// image through the deleted-file walk, which must end without a crash, a hang or a leak.
#include "disk/FatBootSector.h"
#include "disk/FatDirEntry.h"
#include "disk/FatReader.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

// One in-memory file for every input, so no disk is touched between runs.
int imageFd()
{
    static const int fd = memfd_create("fat_volume_fuzz", 0);
    return fd;
}

bool storeImage(const uint8_t* data, size_t size)
{
    const int fd = imageFd();
    if (fd < 0 || ftruncate(fd, 0) != 0)
        return false;
    size_t done = 0;
    while (done < size) {
        const ssize_t n = pwrite(fd, data + done, size - done, off_t(done));
        if (n <= 0)
            return false;
        done += size_t(n);
    }
    return true;
}

void decodeSlots(const uint8_t* data, size_t size)
{
    for (size_t at = 0; at + 32 <= size; at += 32) {
        std::span<const uint8_t> slot(data + at, 32);
        auto entry = parseFatDirEntry(slot);
        if (!entry)
            continue;
        (void)fatLongNamePiece(slot);
        (void)fatFileShortName(*entry);
        (void)fatFolderShortName(*entry);
        (void)fatDateTimeToFileTime(entry->createDate, entry->createTime);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    (void)parseFatBootSector(platform::ByteReader(data, size));
    decodeSlots(data, std::min<size_t>(size, 64 * 1024));
    if (!storeImage(data, size))
        return 0;
    auto device = platform::Device::open("/proc/self/fd/" + std::to_string(imageFd()));
    if (!device)
        return 0;
    FatVolume volume;
    volume.device = *device;
    FileNode root(QStringLiteral("Deleted files"));
    if (FatScanVolume(volume, root, nullptr)) {
        for (uint32_t cluster : {0u, 2u, 3u, 0x0FFFFFFFu})
            (void)FatNextCluster(volume, cluster);
        std::byte buffer[64];
        (void)FatReadContiguous(volume, 2, 0, buffer);
    }
    return 0;
}
