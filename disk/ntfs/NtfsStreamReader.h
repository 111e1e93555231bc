// Reads the bytes of a non-resident NTFS stream from its runs: into memory or in bounded chunks
// to a callback. Sparse runs read as zeros (or are handed on as holes), bytes past the valid
// data length read as zeros, compressed streams are expanded unit by unit, and a stream whose
// runs leave the volume or fall short fails.
#pragma once

#include "disk/ntfs/DataRun.h"
#include "disk/recovery/RecoveryReasons.h"
#include "platform/Device.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

// Receives one chunk of a stream, in order; an error ends the read with that error.
using NtfsDataSink = std::function<platform::Result<void>(std::span<const std::byte>)>;
// Receives a stretch of zeros that has no clusters on the volume (a hole), in order with the
// chunks; a writer that can leave holes skips them instead of writing zeros.
using NtfsHoleSink = std::function<platform::Result<void>(uint64_t bytes)>;

// Largest chunk handed to a sink (and read from the device in one call).
inline constexpr size_t kNtfsStreamChunkBytes = size_t{1} << 20;
// Largest compression unit accepted (16 clusters of 64 KiB); NTFS writes 16 clusters of at most 4 KiB.
inline constexpr uint64_t kNtfsMaxCompressionUnitBytes = uint64_t{1} << 20;

// Where a volume's clusters lie on its device.
struct NtfsVolumeGeometry {
    platform::DevicePtr device;   // shared, read-only
    uint64_t volumeOffset = 0;    // device byte of cluster 0
    uint64_t clusterBytes = 0;
    std::optional<uint64_t> clusterCount; // clusters of the volume; none when not known (no bound checked)

    // Device byte `offset` bytes past the start of volume cluster `cluster`; nullopt when it
    // lies beyond any device (a negative LCN taken as unsigned does too).
    std::optional<uint64_t> deviceByte(uint64_t cluster, uint64_t offset = 0) const;
};

// What a non-resident data attribute's header says about its stream besides the runs.
struct NtfsStreamShape {
    uint64_t dataSize = 0;
    uint64_t validSize = UINT64_MAX;   // initialized size: bytes from here on read as zeros
    uint64_t compressionUnitBytes = 0; // 0: stored as it is
};

// Streams the first `shape.dataSize` bytes of the runs to `sink`; stretches without clusters go
// to `holes` when given, else to `sink` as zeros. Fails with 87 when the runs cover fewer bytes
// or a run lies outside the volume ("data lies outside the volume", checked before any byte is
// handed on), when compressed data cannot be expanded, and with the device's error when a read
// fails or comes back short.
platform::Result<void> streamNtfsRuns(const NtfsVolumeGeometry& volume, const DataRunList& runs,
                                      const NtfsStreamShape& shape, const NtfsDataSink& sink,
                                      const NtfsHoleSink& holes = {});

// Reads the stream into memory; refuses (NotEnoughMemory, 8) a data size above `maxBytes` before
// allocating anything.
platform::Result<std::vector<std::byte>> readNtfsRuns(const NtfsVolumeGeometry& volume, const DataRunList& runs,
                                                      const NtfsStreamShape& shape, uint64_t maxBytes);

// The same refusal, for callers that read resident values.
platform::Error ntfsTooLarge(uint64_t dataSize, uint64_t maxBytes);
