// The update-sequence fix-up of a FILE record: puts back the last two bytes of every 512-byte
// stride, which NTFS replaced on disk with the sequence number to detect torn writes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

// Fixes up `record` (recordBytes long, a multiple of 512) in place from its update-sequence
// array. Returns false, touching nothing, when the array does not lie inside the record. The
// sequence number itself is not compared with the strides: a deleted file's record is still
// worth reading when its last write was torn. Applying it twice gives the same bytes.
bool applyNtfsFixup(std::span<std::byte> record, uint32_t recordBytes);
