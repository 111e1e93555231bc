// Decoding of an NTFS data-run list (mapping pairs) into DataRuns.
#pragma once

#include "disk/ntfs/DataRun.h"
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

// The runs cut to the first `maxBytes` of the stream and to the volume's `clusterCount` clusters:
// a run that reaches past the volume's last cluster is cut there and ends the list (the runs
// after it would be placed wrongly), a run starting past it ends the list.
DataRunList clipNtfsRuns(const DataRunList& runs, uint64_t maxBytes, uint64_t clusterCount, uint64_t clusterBytes);
