// The free-space map of an NTFS volume: its cluster bitmap, held one window at a time so that a
// large volume's bitmap is never in memory whole; the sweep's ascending order loads each window once.
#pragma once

#include "signature/freespace/FreeSpaceMap.h"
#include "signature/freespace/NtfsBitmapSource.h"

#include <memory>
#include <vector>

class NtfsFreeSpaceMap : public FreeSpaceMap {
public:
    static constexpr uint64_t kWindowBytes = 1 << 20; // bitmap bytes per window: 8 Mi clusters

    NtfsFreeSpaceMap(std::unique_ptr<NtfsBitmapSource> source, uint32_t unitBytes);

    bool isFree(uint64_t unit) override;

private:
    void loadWindow(uint64_t window);

    std::unique_ptr<NtfsBitmapSource> source_;
    uint32_t unitBytes_;
    uint64_t windowIndex_ = UINT64_MAX;
    std::vector<uint8_t> window_; // bitmap bytes of the loaded window
    size_t windowReadBytes_ = 0;  // how many of them, from the window's start, were read
};
