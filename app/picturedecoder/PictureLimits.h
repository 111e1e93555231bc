// How large a picture the preview decodes, and how large a one it hands to the window: one set of
// numbers for every decoder, from which the decoder program's memory limit follows.
#pragma once

#include <QSize>
#include <QtGlobal>

#include <algorithm>
#include <cmath>

namespace preview {

// The most pixels a picture may have to be decoded: 8192 x 8192, more than a 48- or
// 64-megapixel camera gives. A larger picture is reported as too large, never as damaged.
inline constexpr qint64 kMaxPicturePixels = 64LL * 1024 * 1024;
// Qt reads TIFF pictures of 16-bit floating-point samples into 8 bytes a pixel, everything else
// it reads into fewer (16-bit integer PNG and TIFF pictures are read a row at a time by ours).
inline constexpr qint64 kMaxBytesPerPixel = 8;
// What Qt's image readers may allocate for one picture (QImageReader::setAllocationLimit, in MiB):
// a picture of the most pixels at the most bytes a pixel.
inline constexpr int kQtAllocationLimitMiB = static_cast<int>(kMaxPicturePixels * kMaxBytesPerPixel >> 20);

// The window shows a picture shrunk to fit it, so the decoder hands over at most 16 Mi pixels
// (more than a 5K screen shows) and no side longer than 32768 pixels, shrunk in proportion.
inline constexpr qint64 kMaxHandedPixels = 16LL * 1024 * 1024;
inline constexpr int kMaxHandedSide = 32768;

// Sides of any size a header may give (a BigTIFF's are 64-bit): compared without multiplying
// them, since their product may not fit 64 bits.
inline bool IsTooLargeToDecode(quint64 width, quint64 height)
{
    return height != 0 && width > static_cast<quint64>(kMaxPicturePixels) / height;
}

inline bool IsTooLargeToDecode(QSize picture)
{
    return static_cast<qint64>(picture.width()) * picture.height() > kMaxPicturePixels;
}

// The size a decoded picture is handed over at: the picture's own when it is within both bounds,
// else shrunk by one factor in both directions (at least one pixel each way).
inline QSize HandedSize(QSize picture)
{
    if (picture.isEmpty())
        return picture;
    const double pixels = static_cast<double>(picture.width()) * picture.height();
    double scale = std::min(1.0, std::sqrt(static_cast<double>(kMaxHandedPixels) / pixels));
    scale = std::min({scale, static_cast<double>(kMaxHandedSide) / picture.width(),
                      static_cast<double>(kMaxHandedSide) / picture.height()});
    if (scale >= 1.0)
        return picture;
    return {std::max(1, static_cast<int>(picture.width() * scale)), std::max(1, static_cast<int>(picture.height() * scale))};
}

} // namespace preview
