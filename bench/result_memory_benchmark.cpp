// Memory of scan results: heap bytes per RAW hit and per NTFS file node, measured with glibc's
// allocator statistics around a real scan of a generated image.
//   RAW:  MiB of back-to-back 512-byte units that each hold a whole JPEG (header and footer), so
//         every unit is a hit; the tree's bytes and the session's hit list are given apart.
//   NTFS: a volume whose master file table holds that many MiB of deleted file records (resident
//         data, in the root folder), full scan.
// Usage: result_memory_benchmark [MiB]   (default 64; run a release build)
#include "disk/tree/FileNode.h"
#include "disk/scan/FileScanJob.h"
#include "signature/raw/RawScanJob.h"
#include "tests/disk/ntfs/NtfsTestRecords.h"

#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Bytes handed out by malloc: small chunks plus the large ones it maps on their own.
size_t heapInUse()
{
    malloc_trim(0);
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

void report(const char* what, uint64_t count, size_t treeBytes, size_t otherBytes, const char* otherName)
{
    std::printf("%s: %llu nodes, tree %.1f MB = %.1f bytes per node; %s %.1f bytes per node\n", what,
                static_cast<unsigned long long>(count), treeBytes / 1e6, count ? double(treeBytes) / count : 0.0,
                otherName, count ? double(otherBytes) / count : 0.0);
}

void measureRaw(uint64_t mib)
{
    const uint64_t units = mib * 2048;
    ntfs_test::ScratchImage image(units * 512);
    ntfs_test::Bytes unit(512, std::byte{0x20});
    const uint8_t header[] = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F', 0x00};
    for (size_t i = 0; i < sizeof header; ++i)
        unit[i] = std::byte(header[i]);
    unit[510] = std::byte{0xFF};
    unit[511] = std::byte{0xD9};
    ntfs_test::Bytes chunk;
    for (int i = 0; i < 2048; ++i)
        chunk.insert(chunk.end(), unit.begin(), unit.end());
    for (uint64_t m = 0; m < mib; ++m)
        image.write(m << 20, chunk);

    RawScanRequest request;
    request.entryText = QStringLiteral("bench");
    request.record.devicePath = image.path();
    request.record.sectorCount = units;
    request.record.wholeDisk = true;
    const SignatureTable table;
    const ScanControl control;
    const size_t before = heapInUse();
    RawScanOutcome outcome = RunRawScan(request, table, control);
    const size_t withTree = heapInUse();
    const uint64_t hits = outcome.totalFiles;
    outcome.root.reset();
    const size_t withoutTree = heapInUse();
    report("RAW", hits, withTree - withoutTree, withoutTree - before, "hit list and session");
}

void measureNtfs(uint64_t mib)
{
    using namespace ntfs_test;
    constexpr uint64_t kMftCluster = 4; // 4 KiB clusters
    const uint64_t records = mib * 1024;
    const uint64_t mftBytes = (records + 16) * 1024;
    ScratchImage image(kMftCluster * 4096 + mftBytes);
    Bytes boot = bootSector(512, 8, kMftCluster);
    put64(boot, 0x28, (kMftCluster * 4096 + mftBytes) / 512 - 1);
    image.write(0, boot);
    // Record 0 describes the whole table as one run: 0x13, three length bytes, one cluster byte.
    const uint64_t clusters = mftBytes / 4096;
    Bytes run = bytesOf({0x13, int(clusters & 0xFF), int((clusters >> 8) & 0xFF), int((clusters >> 16) & 0xFF),
                         int(kMftCluster)});
    const uint64_t mft = kMftCluster * 4096;
    image.write(mft, RecordBuilder().fileName(u"$MFT", 3, 5).nonResidentData(run, mftBytes, mftBytes).build());
    image.write(mft + 5 * 1024, RecordBuilder(3).fileName(u".", 3, 5).build());
    const Bytes deleted = RecordBuilder(0)
                              .standardInfo(1, 2, 3, 4)
                              .fileName(u"report-2024.docx", 1, 5)
                              .residentData(pattern(100, 1))
                              .build();
    Bytes chunk;
    for (int i = 0; i < 1024; ++i)
        chunk.insert(chunk.end(), deleted.begin(), deleted.end());
    for (uint64_t m = 0; m < mib; ++m)
        image.write(mft + 16 * 1024 + (m << 20), chunk);

    PartitionRecord record;
    record.devicePath = image.path();
    record.fsCode = fs_code::Ntfs;
    record.sectorCount = (kMftCluster * 4096 + mftBytes) / 512;
    record.wholeDisk = true;
    ScanRequest request;
    request.mode = scan_mode::Full;
    request.entryText = QStringLiteral("bench");
    request.partition = record;
    const ScanControl control;
    const size_t before = heapInUse();
    ScanOutcome outcome = RunFileScan(request, control);
    const size_t withTree = heapInUse();
    const uint64_t nodes = outcome.filesListed;
    outcome.root.reset();
    const size_t withoutTree = heapInUse();
    report("NTFS", nodes, withTree - withoutTree, withoutTree - before, "reader state");
}

} // namespace

int main(int argc, char** argv)
{
    const uint64_t mib = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 64;
    if (mib == 0) {
        std::fprintf(stderr, "usage: result_memory_benchmark [MiB]\n");
        return 2;
    }
    std::printf("sizeof(FileNode) = %zu bytes\n", sizeof(FileNode));
    measureRaw(mib);
    measureNtfs(mib);
    return 0;
}
