// Read-ahead ring of sweep chunks.
#include "signature/sweep/ChunkPrefetcher.h"

#include <algorithm>

// The ring holds totalChunks_ clamped to 1..depth slots: 20 units in chunks of 8 make 3 chunks and
// a ring of 3. totalChunks_ is declared before ring_, so it is set here.
ChunkPrefetcher::ChunkPrefetcher(const UnitDevice& device, uint64_t firstUnit, uint64_t endUnit, uint64_t chunkUnits,
                                 size_t depth)
    : device_(device), firstUnit_(firstUnit), endUnit_(endUnit), chunkUnits_(chunkUnits),
      totalChunks_(endUnit > firstUnit ? (endUnit - firstUnit + chunkUnits - 1) / chunkUnits : 0),
      ring_(static_cast<size_t>(std::clamp<uint64_t>(totalChunks_, 1, depth)))
{
    // A small area (a floppy, an optical image) needs neither the whole ring nor whole chunks.
    const uint64_t bufferUnits = std::min(chunkUnits, endUnit > firstUnit ? endUnit - firstUnit : 0);
    for (Chunk& c : ring_) {
        c.bytes.resize(static_cast<size_t>(bufferUnits * device.unitBytes()));
        c.valid.resize(static_cast<size_t>(bufferUnits));
    }
    // Started last, once every slot is sized, because run() begins filling slots at once.
    reader_ = std::thread([this] { run(); });
}

ChunkPrefetcher::~ChunkPrefetcher()
{
    {
        std::lock_guard guard(lock_);
        quit_ = true;
    }
    changed_.notify_all();
    // Waits for a read in progress to finish; run() then returns at its quit check, before the
    // ring is destroyed.
    reader_.join();
}

void ChunkPrefetcher::run()
{
    for (uint64_t k = 0; k < totalChunks_; ++k) {
        {
            std::unique_lock guard(lock_);
            // The reader may be at most one ring ahead, so slot k % size has been released by the
            // consumer.
            changed_.wait(guard, [&] { return quit_ || produced_ - released_ < ring_.size(); });
            if (quit_)
                return;
        }
        // The slot is ours until produced_ is raised: the consumer never touches it before.
        Chunk& c = ring_[k % ring_.size()];
        c.firstUnit = firstUnit_ + k * chunkUnits_;
        // The last chunk is cut at endUnit_, e.g. units 16..20 when chunks are 8 units.
        c.units = std::min(chunkUnits_, endUnit_ - c.firstUnit);
        device_.readUnitsChecked(c.firstUnit, c.units, c.bytes, c.valid);
        {
            std::lock_guard guard(lock_);
            ++produced_;
        }
        changed_.notify_all();
    }
}

const ChunkPrefetcher::Chunk* ChunkPrefetcher::next()
{
    std::unique_lock guard(lock_);
    // The previous chunk is released only now, which is why a returned chunk stays valid until the
    // next call.
    if (holding_) {
        ++released_;
        holding_ = false;
        changed_.notify_all();
    }
    if (released_ >= totalChunks_)
        return nullptr;
    changed_.wait(guard, [&] { return produced_ > released_; });
    holding_ = true;
    // released_ is the index of the chunk handed out, so its slot is released_ % ring size.
    return &ring_[released_ % ring_.size()];
}
