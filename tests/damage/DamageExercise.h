// Runs everything the program does with a drive entry over one (damaged) disk image, headless:
// enumeration, the details panel text, fast and full scan, a RAW scan with a few types, the
// recovery of every found file and a bounded preview read of each. The caller checks that it
// finishes, which drive entries it listed, and that what it wrote stays bounded.
#pragma once

#include "app/preview/PreviewReader.h"
#include "disk/recovery/FoundFileReader.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class FileNode;
class RawScanSession;

namespace damage {

// A drive entry as the drive tree would show it.
struct ListedEntry {
    std::string text;
    uint64_t startSector = 0;
    uint64_t sectorCount = 0;
};

struct ExerciseSummary {
    std::vector<ListedEntry> entries; // in the drive tree's order
    uint64_t filesFound = 0; // by the fast and full scans
    uint64_t rawHits = 0;
};

// Exercises the image at `image`, writing recovered files below `destination`.
ExerciseSummary ExerciseImage(const std::filesystem::path& image, const std::filesystem::path& destination);

// The exercise's preview of one found file of the scan that left `source` (and `rawHits` after a
// RAW scan), read through the Preview command's readers; Failed with the error when the scan left
// no reader for it.
preview::PreviewContent PreviewFoundFile(const FoundFileSource& source, std::shared_ptr<const RawScanSession> rawHits,
                                         const FileNode& node);

} // namespace damage
