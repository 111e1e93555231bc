// LZNT1 decoding of one NTFS compression unit.
#include "disk/ntfs/Lznt1.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace {

// Chunk header: bits 0-11 hold the chunk's stored bytes minus 3 (the header included), bit 15
// says whether the chunk is compressed.
constexpr uint16_t kChunkSizeMask = 0x0FFF;
constexpr uint16_t kChunkCompressed = 0x8000;

platform::Error corrupt(const std::string& what)
{
    return platform::Error::fromCode(platform::win::InvalidParameter, what, "compressed data");
}

// Decodes the tokens of one compressed chunk into `out` (at most one chunk); returns the bytes made.
platform::Result<size_t> expandChunk(std::span<const std::byte> in, std::span<std::byte> out)
{
    size_t at = 0;
    size_t made = 0;
    while (at < in.size()) {
        const auto flags = static_cast<uint8_t>(in[at++]);
        for (int bit = 0; bit < 8 && at < in.size(); ++bit) {
            if (!((flags >> bit) & 1)) {
                if (made == out.size())
                    return platform::fail(corrupt("chunk expands past 4096 bytes"));
                out[made++] = in[at++];
                continue;
            }
            if (at + 2 > in.size())
                return platform::fail(corrupt("back-reference cut off"));
            const uint16_t token = static_cast<uint16_t>(static_cast<uint8_t>(in[at]) |
                                                         (static_cast<uint8_t>(in[at + 1]) << 8));
            at += 2;
            // The further into the chunk, the more bits the offset takes: 4 at positions up to
            // 16, one more each time the position doubles, 12 at most.
            unsigned offsetShift = 12;
            uint16_t lengthMask = 0x0FFF;
            for (size_t p = made - (made > 0 ? 1 : 0); p >= 0x10; p >>= 1) {
                --offsetShift;
                lengthMask >>= 1;
            }
            const size_t offset = size_t(token >> offsetShift) + 1;
            const size_t length = size_t(token & lengthMask) + 3;
            if (offset > made)
                return platform::fail(corrupt("back-reference before the chunk's start"));
            if (length > out.size() - made)
                return platform::fail(corrupt("chunk expands past 4096 bytes"));
            // Byte by byte: a reference may overlap the bytes it produces (runs of one pattern).
            for (size_t i = 0; i < length; ++i, ++made)
                out[made] = out[made - offset];
        }
    }
    return made;
}

} // namespace

platform::Result<void> decompressLznt1(std::span<const std::byte> compressed, std::span<std::byte> out)
{
    size_t in = 0;
    size_t made = 0;
    while (made < out.size() && in + 2 <= compressed.size()) {
        const uint16_t header = static_cast<uint16_t>(static_cast<uint8_t>(compressed[in]) |
                                                      (static_cast<uint8_t>(compressed[in + 1]) << 8));
        if (header == 0)
            break;
        const size_t stored = size_t(header & kChunkSizeMask) + 1; // bytes after the header
        if (stored > compressed.size() - in - 2)
            return platform::fail(corrupt("chunk runs past the compression unit"));
        const auto body = compressed.subspan(in + 2, stored);
        const auto target = out.subspan(made, std::min(kLznt1ChunkBytes, out.size() - made));
        size_t chunkBytes = 0;
        if (header & kChunkCompressed) {
            auto expanded = expandChunk(body, target);
            if (!expanded)
                return platform::fail(expanded.error());
            chunkBytes = *expanded;
        } else {
            chunkBytes = std::min(body.size(), target.size());
            std::copy_n(body.begin(), chunkBytes, target.begin());
        }
        // A chunk that expands to fewer than 4096 bytes is padded with zeros; the next one
        // still starts 4096 bytes on.
        std::fill(target.begin() + static_cast<std::ptrdiff_t>(chunkBytes), target.end(), std::byte{0});
        made += target.size();
        in += 2 + stored;
    }
    std::fill(out.begin() + static_cast<std::ptrdiff_t>(made), out.end(), std::byte{0});
    return {};
}
