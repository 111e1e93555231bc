// Where a preview's bytes come from: the reader ChooseFileReader picks for the file's scan (FAT
// clusters, NTFS data runs or a RAW hit), each read only as far as the preview needs. Shared by
// the Preview command, scan_bench's preview verb and the damaged-volume tests.
#pragma once

#include "app/preview/PreviewReader.h"
#include "disk/recovery/FoundFileReader.h"

#include <memory>

class FileNode;
class RawScanSession;

namespace preview {

// How a preview reads `node`, a file of the scan that left `source`; after a RAW scan, from the
// hits of `rawHits`. An NTFS file's record is read here, as it says where the data lies. Fails
// when that scan left no reader for its files or the record cannot be read.
platform::Result<ReadFront> foundFileFront(const FoundFileSource& source,
                                           std::shared_ptr<const RawScanSession> rawHits, const FileNode& node);

} // namespace preview
