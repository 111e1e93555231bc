// Update-sequence fix-up of FILE records.
#include "disk/ntfs/NtfsFixup.h"

#include "disk/ntfs/NtfsRecordLayout.h"
#include "platform/ByteReader.h"

bool applyNtfsFixup(std::span<std::byte> record, uint32_t recordBytes)
{
    using namespace ntfs_layout;
    if (recordBytes == 0 || recordBytes % kFixupStride != 0 || record.size() < recordBytes)
        return false;
    auto usa = platform::ByteReader(record).u16le(record::kUsaOffset);
    const size_t strides = recordBytes / kFixupStride;
    // The array is the sequence number followed by one saved word per stride.
    if (!usa || size_t(*usa) + 2 * (strides + 1) > recordBytes)
        return false;
    for (size_t i = 1; i <= strides; ++i) {
        const size_t saved = *usa + 2 * i;
        const size_t end = i * kFixupStride - 2;
        record[end] = record[saved];
        record[end + 1] = record[saved + 1];
    }
    return true;
}
