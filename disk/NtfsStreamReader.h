// Reads the bytes of a non-resident NTFS stream from its runs: into memory or in bounded chunks
// to a callback. Sparse runs read as zeros; a stream whose runs or reads fall short fails.
#pragma once

#include "disk/DataRun.h"
#include "platform/Device.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

// Receives one chunk of a stream, in order; an error ends the read with that error.
using NtfsDataSink = std::function<platform::Result<void>(std::span<const std::byte>)>;

// Largest chunk handed to a sink (and read from the device in one call).
inline constexpr size_t kNtfsStreamChunkBytes = size_t{1} << 20;

// Where a volume's clusters lie on its device.
struct NtfsVolumeGeometry {
    platform::DevicePtr device;   // shared, read-only
    uint64_t volumeOffset = 0;    // device byte of cluster 0
    uint64_t clusterBytes = 0;
};

// Streams the first `dataSize` bytes of the runs to `sink`. Fails with 87 when the runs cover
// fewer bytes, with the device's error when a read fails or comes back short.
platform::Result<void> streamNtfsRuns(const NtfsVolumeGeometry& volume, const DataRunList& runs,
                                      uint64_t dataSize, const NtfsDataSink& sink);

// Reads the first `dataSize` bytes of the runs into memory; refuses (NotEnoughMemory, 8) a
// `dataSize` above `maxBytes` before allocating anything.
platform::Result<std::vector<std::byte>> readNtfsRuns(const NtfsVolumeGeometry& volume, const DataRunList& runs,
                                                      uint64_t dataSize, uint64_t maxBytes);

// The same refusal, for callers that read resident values.
platform::Error ntfsTooLarge(uint64_t dataSize, uint64_t maxBytes);
