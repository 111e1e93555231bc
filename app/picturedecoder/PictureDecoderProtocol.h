// What the program and its picture decoder program agree on: the decoder's name, its limits, and
// the shape of a decoded picture on its standard output.
#pragma once

#include "app/picturedecoder/PictureLimits.h"
#include "app/preview/PreviewReader.h"

#include <QtGlobal>

#include <cstdint>

namespace picture_decoder {

// Built and installed beside the program, as the help page is.
inline constexpr char kProgramName[] = "qorvane-picture-decoder";

// Set by the decoder on itself before it reads a byte. A picture that needs more is damage or an
// attack. A 64-megapixel PNG of 16 bits a channel takes seconds of CPU to inflate and shrink on a
// busy machine; the address space holds the most Qt may allocate for one picture
// (PictureLimits.h), the picture shrunk for the hand-over, the libraries' own mappings and the
// readers' working memory.
inline constexpr int kCpuSeconds = 10;
inline constexpr uint64_t kAddressSpaceBytes = (static_cast<uint64_t>(preview::kQtAllocationLimitMiB) + 512) * 1024 * 1024;
// Kept by the caller, for a decoder that waits instead of computing (CPU time does not grow);
// generous, so that a large picture is not cut off on a machine busy with a scan or a recovery,
// where a decoder may get a sixth of a processor and a 49-megapixel PNG has taken over 20 s.
inline constexpr int kWallClockMilliseconds = 60'000;
// The most bytes a picture preview reads.
inline constexpr uint64_t kMaxInputBytes = preview::PreviewLimits{}.pictureBytes;

// Standard output on success: width and height as 32-bit little-endian numbers, then the pixels
// row by row as 32-bit ARGB values in the machine's byte order (QImage::Format_ARGB32).
inline constexpr int kHeaderBytes = 8;
inline constexpr int kMaxSide = preview::kMaxHandedSide;
inline constexpr qint64 kMaxPixelBytes = preview::kMaxHandedPixels * 4;

} // namespace picture_decoder
