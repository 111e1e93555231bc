// Runs everything the program does with a drive entry over one (damaged) disk image, headless:
// enumeration, the details panel text, fast and full scan, a RAW scan with a few types, the
// recovery of every found file and a bounded preview read of each. The caller checks that it
// finishes, which drive entries it listed, and that what it wrote stays bounded.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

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

} // namespace damage
