// Chunked reading of non-resident NTFS streams through their data runs.
#include "disk/NtfsStreamReader.h"

#include <algorithm>
#include <string>

namespace {

// A sparse run is fed as slices of one shared zero buffer built once; 2.5 MiB goes out as 1 MiB, 1
// MiB and 0.5 MiB.
platform::Result<void> streamZeros(uint64_t bytes, const NtfsDataSink& sink)
{
    static const std::vector<std::byte> zeros(kNtfsStreamChunkBytes);
    while (bytes > 0) {
        const size_t n = static_cast<size_t>(std::min<uint64_t>(bytes, zeros.size()));
        if (auto r = sink(std::span(zeros).first(n)); !r)
            return r;
        bytes -= n;
    }
    return {};
}

// The run's first byte on the device is lcn × clusterBytes + volumeOffset; with lcn 100, 4096-byte
// clusters and offset 1048576 that is 1458176. An overflow in either step fails before any read.
platform::Result<void> streamClusters(const NtfsVolumeGeometry& volume, const DataRun& run, uint64_t bytes,
                                      const NtfsDataSink& sink)
{
    uint64_t position = 0;
    if (__builtin_mul_overflow(uint64_t(run.lcn), volume.clusterBytes, &position) ||
        __builtin_add_overflow(position, volume.volumeOffset, &position))
        return platform::fail(platform::Error::fromCode(platform::win::InvalidParameter,
                                                        "data run lies beyond any device", "data runs"));
    // The buffer is no larger than the run's bytes, so a short run does not allocate a full 1 MiB
    // chunk.
    std::vector<std::byte> chunk(static_cast<size_t>(std::min<uint64_t>(bytes, kNtfsStreamChunkBytes)));
    while (bytes > 0) {
        const size_t n = static_cast<size_t>(std::min<uint64_t>(bytes, chunk.size()));
        auto piece = std::span(chunk).first(n);
        // readExact either fills the piece or fails, so a short device read ends the stream with
        // the device's error.
        if (auto r = volume.device->readExact(position, piece); !r)
            return platform::fail(r.error());
        if (auto r = sink(piece); !r)
            return r;
        position += n;
        bytes -= n;
    }
    return {};
}

} // namespace

platform::Error ntfsTooLarge(uint64_t dataSize, uint64_t maxBytes)
{
    return platform::Error::fromCode(platform::win::NotEnoughMemory,
                                     "data of " + std::to_string(dataSize) + " bytes exceeds the limit of " +
                                         std::to_string(maxBytes) + " bytes");
}

platform::Result<void> streamNtfsRuns(const NtfsVolumeGeometry& volume, const DataRunList& runs,
                                      uint64_t dataSize, const NtfsDataSink& sink)
{
    if (!volume.device)
        return platform::fail(platform::Error::fromCode(platform::win::InvalidHandle, "no device is open"));
    uint64_t remaining = dataSize;
    // Runs are used in order, each giving at most the bytes still wanted; with dataSize 5000 and
    // two 4096-byte runs, the second gives only 904, and any later runs are skipped.
    for (const DataRun& run : runs) {
        if (remaining == 0)
            break;
        const uint64_t take = std::min(run.length, remaining);
        auto r = run.sparse ? streamZeros(take, sink) : streamClusters(volume, run, take, sink);
        if (!r)
            return r;
        remaining -= take;
    }
    // Runs that end early fail, and the message states how many of the wanted bytes they held.
    if (remaining > 0)
        return platform::fail(platform::Error::fromCode(
            platform::win::InvalidParameter,
            "data runs hold " + std::to_string(dataSize - remaining) + " of " + std::to_string(dataSize) + " bytes",
            "data runs"));
    return {};
}

platform::Result<std::vector<std::byte>> readNtfsRuns(const NtfsVolumeGeometry& volume, const DataRunList& runs,
                                                      uint64_t dataSize, uint64_t maxBytes)
{
    // The size is checked before reserve, so an oversized dataSize never allocates.
    if (dataSize > maxBytes)
        return platform::fail(ntfsTooLarge(dataSize, maxBytes));
    std::vector<std::byte> data;
    data.reserve(static_cast<size_t>(dataSize));
    auto r = streamNtfsRuns(volume, runs, dataSize, [&](std::span<const std::byte> chunk) -> platform::Result<void> {
        data.insert(data.end(), chunk.begin(), chunk.end());
        return {};
    });
    if (!r)
        return platform::fail(r.error());
    return data;
}
