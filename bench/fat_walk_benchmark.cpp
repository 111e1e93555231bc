// Times the FAT deleted-file walk on one volume: opens the image, runs FatScanVolume a few times
// and prints the best and median wall time with the walk's counters.
// Usage: fat_walk_benchmark IMAGE [PARTITION_OFFSET_BYTES] [RUNS]
#include "disk/fat/FatReader.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: fat_walk_benchmark IMAGE [PARTITION_OFFSET_BYTES] [RUNS]\n");
        return 2;
    }
    const std::string image = argv[1];
    // The offset is read as decimal; unreadable text gives 0.
    const uint64_t offset = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 0;
    // Runs defaults to 5, and a value below 1 or unreadable text gives 1.
    const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 5;

    std::vector<double> seconds;
    FatVolume last;
    for (int run = 0; run < runs; ++run) {
        // Each run opens the image and builds a new volume and root, so no run reuses another
        // run's state.
        auto device = platform::Device::open(image);
        if (!device) {
            std::fprintf(stderr, "cannot open %s: %s\n", image.c_str(), device.error().describe().c_str());
            return 1;
        }
        FatVolume volume;
        volume.device = *device;
        volume.partitionOffset = offset;
        FileNode root(QStringLiteral("Deleted files"));
        // Only FatScanVolume is timed; opening the device is not.
        const auto start = std::chrono::steady_clock::now();
        auto result = FatScanVolume(volume, root, nullptr);
        const auto end = std::chrono::steady_clock::now();
        if (!result) {
            std::fprintf(stderr, "walk failed: %s\n", result.error().describe().c_str());
            return 1;
        }
        seconds.push_back(std::chrono::duration<double>(end - start).count());
        // The last run's volume is kept for the counters printed below.
        last = std::move(volume);
    }
    std::vector<double> sorted = seconds;
    std::sort(sorted.begin(), sorted.end());
    std::printf("fat_walk: FAT%d, %llu directory slots, %llu deleted files, %llu folders entered, "
                "%llu table pages read\n",
                last.fatType, static_cast<unsigned long long>(last.entryCount),
                static_cast<unsigned long long>(last.deletedCount),
                static_cast<unsigned long long>(last.visitedClusters.size()),
                static_cast<unsigned long long>(last.table.pagesRead()));
    // The median is sorted[size/2]: index 2 for five runs, and the upper of the two middle values
    // for four runs.
    std::printf("fat_walk: %d runs, best %.3f s, median %.3f s\n", runs, sorted.front(), sorted[sorted.size() / 2]);
    return 0;
}
