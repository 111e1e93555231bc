// Decoding of an NTFS data-run list (mapping pairs) into DataRuns.
#pragma once

#include "disk/DataRun.h"
#include "platform/ByteReader.h"
#include "platform/Error.h"

#include <cstdint>

// Decodes the run list that starts at `offset` of `attribute` (the whole attribute's bytes).
// Each entry is a header byte (low nibble: bytes of the cluster count, high nibble: bytes of the
// signed cluster offset from the previous run) and its fields; a 0 header ends the list. A run
// without offset bytes is sparse. Fails with 87 when a field is wider than 8 bytes, the list runs
// past the attribute or lacks its end, a length or position overflows, or a run starts before
// cluster 0.
platform::Result<DataRunList> decodeNtfsRunList(const platform::ByteReader& attribute, size_t offset,
                                                uint64_t clusterBytes);
