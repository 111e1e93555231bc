// Reads the sweep's chunks ahead on a thread of its own, so that copying the next chunk out of
// the device overlaps matching the current one. Chunks come back in order through a small ring.
#pragma once

#include "signature/sweep/UnitDevice.h"

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

class ChunkPrefetcher {
public:
    struct Chunk {
        uint64_t firstUnit = 0;
        uint64_t units = 0;
        std::vector<std::byte> bytes;
        std::vector<uint8_t> valid; // 1 per unit that was read whole
    };

    ChunkPrefetcher(const UnitDevice& device, uint64_t firstUnit, uint64_t endUnit, uint64_t chunkUnits,
                    size_t depth = 8);
    ~ChunkPrefetcher(); // stops reading ahead and joins

    ChunkPrefetcher(const ChunkPrefetcher&) = delete;
    ChunkPrefetcher& operator=(const ChunkPrefetcher&) = delete;

    // The next chunk in unit order, valid until the next call; null after the last one.
    const Chunk* next();

private:
    void run();

    const UnitDevice& device_;
    const uint64_t firstUnit_, endUnit_, chunkUnits_, totalChunks_;
    std::vector<Chunk> ring_;
    std::mutex lock_;
    std::condition_variable changed_;
    uint64_t produced_ = 0; // chunks filled
    uint64_t released_ = 0; // chunks the consumer is done with
    bool holding_ = false;
    bool quit_ = false;
    std::thread reader_;
};
