// Where a preview's bytes come from: the reader that found the file (FAT clusters, NTFS data
// runs or a RAW hit), each read only as far as the preview needs. Shared by the Preview command
// and scan_bench's preview verb.
#pragma once

#include "app/preview/PreviewReader.h"
#include "disk/ntfs/CNTFSDrive.h"

#include <memory>

class CSignatureScanner;
struct FatVolume;

namespace preview {

// A deleted FAT file has lost its chain: its bytes are read contiguously from its first cluster.
ReadFront fatFront(std::shared_ptr<FatVolume> volume, uint64_t firstCluster);
// The record was read already; its data stream is followed only as far as the preview needs.
ReadFront ntfsFront(std::shared_ptr<CNTFSDrive> drive, MftRecordBytes record);
// The scanner must outlive the returned reader.
ReadFront rawFront(const CSignatureScanner& scanner, uint64_t hitIndex);

} // namespace preview
