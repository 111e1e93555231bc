// How long interface tests wait for a picture window to show its picture or why not: the longest
// the picture decoder program may take before the window stops it, and a margin.
#pragma once

#include "app/picturedecoder/PictureDecoderProtocol.h"

constexpr int kDecodeWait = picture_decoder::kWallClockMilliseconds + 5000;
