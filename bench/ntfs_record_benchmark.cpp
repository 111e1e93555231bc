// Benchmark of the NTFS reader: FILE records described per second (in memory, as the scan's
// sweep hands them over), records read by number per second, and streamed data throughput.
// Usage: ntfs_record_benchmark IMAGE [START_SECTOR]
#include "disk/ntfs/CNTFSDrive.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

// Seconds elapsed since `start`, as a fraction.
double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s IMAGE [START_SECTOR]\n", argv[0]);
        return 2;
    }
    auto device = platform::Device::open(argv[1]);
    if (!device) {
        std::fprintf(stderr, "%s\n", device.error().describe().c_str());
        return 1;
    }
    CNTFSDrive drive;
    drive.SetDriveHandle(*device);
    // The start sector comes from the second argument, with 512-byte sectors. strtoull turns a
    // word that is not a number into 0.
    drive.SetStartSector(argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 0, 512);
    if (auto r = drive.Open(); !r) {
        std::fprintf(stderr, "%s\n", r.error().describe().c_str());
        return 1;
    }
    // The record count is the MFT's data size divided by the record size, so 1 MiB of 1024-byte
    // records gives 1024 records.
    const uint64_t records = drive.mftDataSize() / drive.recordSize();
    std::vector<MftRecordBytes> mft;
    auto start = std::chrono::steady_clock::now();
    // Records whose read fails are skipped, so `mft` can hold fewer entries than `records`. The
    // printed rate still divides by `records`.
    for (uint64_t n = 0; n < records; ++n)
        if (auto r = drive.ReadMftRecord(n))
            mft.push_back(*r);
    // secondsSince is called once for the time and again for the rate, so the two use slightly
    // different elapsed times.
    std::printf("read by number: %llu records in %.3f s (%.0f records/s)\n", (unsigned long long)records,
                secondsSince(start), double(records) / secondsSince(start));

    const int rounds = 2000;
    uint64_t described = 0, deleted = 0;
    start = std::chrono::steady_clock::now();
    // The same in-memory records are described 2000 times so the total time is long enough to
    // measure.
    for (int round = 0; round < rounds; ++round)
        for (MftRecordBytes record : mft) {
            NTFSFileInfo info;
            if (drive.GetFileInfo(0, record, info, false))
                ++described, deleted += info.isDeleted;
        }
    std::printf("described in memory: %llu records in %.3f s (%.0f records/s)\n", (unsigned long long)described,
                secondsSince(start), double(described) / secondsSince(start));

    uint64_t bytes = 0;
    start = std::chrono::steady_clock::now();
    for (uint64_t n = 0; n < mft.size(); ++n)
        (void)drive.StreamRecordData(n, [&](std::span<const std::byte> chunk) -> platform::Result<void> {
            bytes += chunk.size();
            return {};
        });
    std::printf("streamed data: %llu bytes in %.3f s (%.1f MiB/s)\n", (unsigned long long)bytes, secondsSince(start),
                double(bytes) / (1 << 20) / secondsSince(start));
    return 0;
}
