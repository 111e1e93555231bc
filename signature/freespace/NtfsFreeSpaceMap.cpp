// NTFS free-space map: window loads over the $Bitmap source and bit lookups.
#include "signature/freespace/NtfsFreeSpaceMap.h"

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
    window_.resize(static_cast<size_t>(length));
    windowReadBytes_ = 0;
    if (length == 0)
        return;
    auto got = source_->readBitmap(start, std::as_writable_bytes(std::span(window_)));
    if (got)
        windowReadBytes_ = std::min<size_t>(*got, window_.size());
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
    if (inWindow >= windowReadBytes_)
        return true;
    return (window_[inWindow] & (1u << (cluster % 8))) == 0;
}
