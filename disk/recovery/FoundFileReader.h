// Which reader reads a file that a scan found, for its preview and its recovery alike: the reader
// that scan itself used on the volume (FAT or NTFS, as its outcome says), or the signature
// scanner's hits after a RAW scan. The Preview and Recover commands, scan_bench and the tests all
// ask ChooseFileReader, so a found file is never read by a reader other than the one that found it.
#pragma once

#include "disk/scan/ScanOutcome.h"

#include <memory>

class CNTFSDrive;
struct FatVolume;

// What the last scan left for reading its files back.
struct FoundFileSource {
    int scanMode = 0;                      // 0 fast, 1 full, 2 RAW
    ScanReader reader = ScanReader::None;  // the reader the fast or full scan used (ScanOutcome::reader)
    std::shared_ptr<CNTFSDrive> ntfsDrive; // open after an NTFS scan
    std::shared_ptr<FatVolume> fatVolume;  // open after a FAT scan
};

enum class FoundFileReader {
    None,    // the scan left no reader that can read its files
    Fat,     // contiguous clusters from the file's first cluster (FatVolume)
    Ntfs,    // the file's record and data runs (CNTFSDrive)
    RawHits, // the signature scanner's hits of the last RAW scan
};

// The reader for the source's files. None when the scan's own reader could not be opened: an
// earlier scan's reader of the other kind is never used for them.
FoundFileReader ChooseFileReader(const FoundFileSource& source);
