// Fuzz target for the FAT reader: the input is a volume image. Its first sector goes through
// the boot sector parser, every 32-byte slot through the directory entry decoders, and the whole
// image through the deleted-file walk, which must end without a crash, a hang or a leak.
#include "tests/fuzz/FuzzImage.h"
#include "disk/fat/FatBootSector.h"
#include "disk/fat/FatDirEntry.h"
#include "disk/fat/FatReader.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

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
    (void)parseFatBootSector(platform::ByteReader(data, size), size);
    decodeSlots(data, std::min<size_t>(size, 64 * 1024));
    static const fuzz::FuzzImage image("fat_volume_fuzz");
    if (!image.store(data, size))
        return 0;
    FatVolume volume;
    volume.device = image.open();
    volume.partitionBytes = size;
    if (!volume.device)
        return 0;
    FileNode root(QStringLiteral("Deleted files"));
    if (FatScanVolume(volume, root, nullptr)) {
        for (uint32_t cluster : {0u, 2u, 3u, 0x0FFFFFFFu})
            (void)FatNextCluster(volume, cluster);
        std::byte buffer[64];
        (void)FatReadContiguous(volume, 2, 0, buffer);
    }
    return 0;
}
