// NTFS free-space map: window loads over the $Bitmap source and bit lookups.
#include "signature/NtfsFreeSpaceMap.h"

#include <algorithm>

NtfsFreeSpaceMap::NtfsFreeSpaceMap(std::unique_ptr<NtfsBitmapSource> source, uint32_t unitBytes)
    : source_(std::move(source)), unitBytes_(unitBytes)
{
}

void NtfsFreeSpaceMap::loadWindow(uint64_t window)
{
    if (window == windowIndex_)
        return;
    windowIndex_ = window;
    const uint64_t start = window * kWindowBytes;
    const uint64_t total = source_->bitmapBytes();
    const uint64_t length = start < total ? std::min(kWindowBytes, total - start) : 0;
    window_.assign(static_cast<size_t>(length), 0);
    windowRead_.assign(static_cast<size_t>(length), 0);
    if (length == 0)
        return;
    std::vector<std::byte> raw(static_cast<size_t>(length));
    auto got = source_->readBitmap(start, raw);
    if (!got)
        return;
    for (size_t i = 0; i < *got && i < raw.size(); ++i) {
        window_[i] = uint8_t(raw[i]);
        windowRead_[i] = 1;
    }
}

bool NtfsFreeSpaceMap::isFree(uint64_t unit)
{
    const uint64_t clusterBytes = source_->clusterBytes();
    if (clusterBytes == 0)
        return true;
    const uint64_t cluster = unit * unitBytes_ / clusterBytes;
    const uint64_t byte = cluster / 8;
    loadWindow(byte / kWindowBytes);
    const size_t inWindow = static_cast<size_t>(byte % kWindowBytes);
    // A cluster the bitmap does not cover, or whose bits could not be read, is not known to be
    // in use: it is searched.
    if (inWindow >= window_.size() || !windowRead_[inWindow])
        return true;
    return (window_[inWindow] & (1u << (cluster % 8))) == 0;
}
