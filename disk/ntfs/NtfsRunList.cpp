// Data-run list decoding with every field checked against the attribute it lies in.
#include "disk/ntfs/NtfsRunList.h"

#include <algorithm>
#include <string>

namespace {

// Every decoding failure has the same InvalidParameter code and "data runs" context; only the text
// says which check failed.
platform::Error corrupt(const std::string& what)
{
    return platform::Error::fromCode(platform::win::InvalidParameter, what, "data runs");
}

// Little-endian field of `width` bytes (0..8); `isSigned` extends the top bit.
uint64_t field(const platform::ByteReader& bytes, size_t at, unsigned width, bool isSigned)
{
    uint64_t value = 0;
    for (unsigned i = 0; i < width; ++i)
        value |= uint64_t(*bytes.u8(at + i)) << (8 * i);
    // Example: width 2 and bytes FE FF give 0xFFFE; the top bit is set, so the higher bits are
    // filled and the value reads as -2. Width 8 is already full width; width 0 stays 0.
    if (isSigned && width > 0 && width < 8 && (value >> (8 * width - 1)) & 1)
        value |= ~uint64_t{0} << (8 * width);
    return value;
}

} // namespace

platform::Result<DataRunList> decodeNtfsRunList(const platform::ByteReader& attribute, size_t offset,
                                                uint64_t clusterBytes)
{
    DataRunList runs;
    // A run's offset is relative to the previous run's start, so this holds the running absolute
    // cluster. A sparse run adds nothing and keeps the previous value as its lcn.
    int64_t cluster = 0;
    size_t at = offset;
    // Each entry takes at least one byte, so the walk ends within the attribute.
    while (true) {
        auto header = attribute.u8(at);
        if (!header)
            return platform::fail(corrupt("run list runs past its attribute"));
        if (*header == 0)
            return runs;
        // Example: header 0x31 means 1 byte of cluster count, then 3 bytes of offset.
        const unsigned lengthBytes = *header & 0x0F;
        const unsigned offsetBytes = *header >> 4;
        if (lengthBytes > 8 || offsetBytes > 8)
            return platform::fail(corrupt("run header field wider than 8 bytes"));
        if (!attribute.has(at + 1, lengthBytes + offsetBytes))
            return platform::fail(corrupt("run entry runs past its attribute"));
        const uint64_t count = field(attribute, at + 1, lengthBytes, false);
        const int64_t delta = static_cast<int64_t>(field(attribute, at + 1 + lengthBytes, offsetBytes, true));
        DataRun run;
        if (__builtin_mul_overflow(count, clusterBytes, &run.length))
            return platform::fail(corrupt("run length overflows"));
        run.sparse = offsetBytes == 0;
        if (__builtin_add_overflow(cluster, delta, &cluster))
            return platform::fail(corrupt("run position overflows"));
        // Only runs that read clusters must lie at or after cluster 0.
        if (!run.sparse && cluster < 0)
            return platform::fail(corrupt("run starts before the volume"));
        run.lcn = cluster;
        runs.push_back(run);
        at += 1 + lengthBytes + offsetBytes;
    }
}

DataRunList clipNtfsRuns(const DataRunList& runs, uint64_t maxBytes, uint64_t clusterCount, uint64_t clusterBytes)
{
    DataRunList kept;
    uint64_t left = maxBytes;
    for (DataRun run : runs) {
        // A clusterBytes of 0 yields an empty list.
        if (left == 0 || clusterBytes == 0)
            break;
        run.length = std::min(run.length, left);
        bool cut = false;
        if (!run.sparse) {
            const uint64_t first = static_cast<uint64_t>(run.lcn);
            if (first >= clusterCount)
                break;
            uint64_t room = 0;
            // If the room overflows, it is set to the maximum, so the cut is made only by
            // run.length.
            if (__builtin_mul_overflow(clusterCount - first, clusterBytes, &room))
                room = UINT64_MAX;
            // Example: 100 clusters of 4096 bytes and a run at lcn 98 leave 8192 bytes. A
            // 12288-byte run is cut to 8192 and ends the list.
            cut = run.length > room;
            run.length = std::min(run.length, room);
        }
        kept.push_back(run);
        left -= run.length;
        if (cut)
            break;
    }
    return kept;
}
