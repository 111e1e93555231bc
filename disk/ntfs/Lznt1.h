// LZNT1, the compression NTFS applies to a compressed file's data: each compression unit is a
// row of chunks that expand to 4096 bytes each, every chunk stored either as it is or as LZ77
// tokens whose back-references split their 16 bits between offset and length by the position
// reached in the chunk.
#pragma once

#include "platform/Error.h"

#include <cstddef>
#include <span>

inline constexpr size_t kLznt1ChunkBytes = 4096;

// Expands the chunks in `compressed` into `out` (one compression unit). Decoding ends at a zero
// chunk header, at the end of the input or when `out` is full; whatever it did not reach is set
// to zero, as the file system reads it. Fails (87) on a chunk that runs past the input, a
// back-reference before its chunk's start, or a chunk that expands past 4096 bytes. A chunk that
// expands to fewer bytes is padded with zeros to its 4096.
platform::Result<void> decompressLznt1(std::span<const std::byte> compressed, std::span<std::byte> out);
