// LZNT1 decoding on hand-made compression units: stored chunks, back-references at positions
// where the split between offset and length bits differs, short chunks padded with zeros, and
// damaged chunks refused.
#include "disk/ntfs/Lznt1.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using Bytes = std::vector<std::byte>;

// `count` distinct literal bytes (no run a back-reference could come from by chance).
Bytes literals(size_t count)
{
    Bytes out(count);
    for (size_t i = 0; i < count; ++i)
        out[i] = std::byte(uint8_t(i * 37 + i / 256));
    return out;
}

// A compressed chunk: the literals, then one back-reference token; a flag byte before each group
// of eight items marks which are tokens.
Bytes compressedChunk(const Bytes& literal, uint16_t token)
{
    Bytes body;
    const size_t items = literal.size() + 1;
    for (size_t group = 0; group < items; group += 8) {
        uint8_t flags = 0;
        Bytes groupBytes;
        for (size_t i = group; i < std::min(items, group + 8); ++i) {
            if (i < literal.size()) {
                groupBytes.push_back(literal[i]);
            } else {
                flags |= uint8_t(1u << (i - group));
                groupBytes.push_back(std::byte(token & 0xFF));
                groupBytes.push_back(std::byte(token >> 8));
            }
        }
        body.push_back(std::byte(flags));
        body.insert(body.end(), groupBytes.begin(), groupBytes.end());
    }
    const uint16_t header = uint16_t(0xB000 | (body.size() - 1));
    Bytes chunk{std::byte(header & 0xFF), std::byte(header >> 8)};
    chunk.insert(chunk.end(), body.begin(), body.end());
    return chunk;
}

Bytes storedChunk(const Bytes& data)
{
    const uint16_t header = uint16_t(0x3000 | (data.size() - 1));
    Bytes chunk{std::byte(header & 0xFF), std::byte(header >> 8)};
    chunk.insert(chunk.end(), data.begin(), data.end());
    return chunk;
}

TEST(Lznt1, BackReferencesSplitTheirBitsByPosition)
{
    // Tokens written by hand: at position p the offset takes 4 bits up to p = 16, one more each
    // time p - 1 doubles past it (5 at 17, 6 at 33, ... 11 at 2048, 12 from 2049 on).
    struct Case {
        size_t position;
        size_t offset, length;
        uint16_t token;
    };
    const Case cases[] = {
        {3, 3, 5, 0x2002},       {16, 16, 4, 0xF001},     {17, 17, 5, 0x8002},  {33, 33, 6, 0x8003},
        {100, 90, 20, 0xB211},   {1000, 1000, 40, 0xF9E5}, {2048, 2048, 10, 0xFFE7}, {2049, 2049, 10, 0x8007},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        const Bytes literal = literals(c.position);
        Bytes expected = literal;
        for (size_t i = 0; i < c.length; ++i)
            expected.push_back(expected[expected.size() - c.offset]);
        Bytes out(kLznt1ChunkBytes, std::byte{0xEE});
        ASSERT_TRUE(decompressLznt1(compressedChunk(literal, c.token), out));
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), out.begin()));
        // The chunk made fewer than 4096 bytes: the rest of it reads as zeros.
        EXPECT_TRUE(std::all_of(out.begin() + std::ptrdiff_t(expected.size()), out.end(),
                                [](std::byte b) { return b == std::byte{0}; }));
    }
}

TEST(Lznt1, OverlappingReferenceRepeatsAPattern)
{
    // "ab" then offset 2, length 10: the reference reads bytes it is writing.
    Bytes out(kLznt1ChunkBytes);
    ASSERT_TRUE(decompressLznt1(compressedChunk({std::byte('a'), std::byte('b')}, 0x1007), out));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(out.data()), 12), "abababababab");
}

TEST(Lznt1, StoredAndShortChunksKeepTheirPlaceInTheUnit)
{
    // A stored chunk of 4096 bytes, a compressed chunk of 3, then the end mark: the unit is the
    // stored bytes, the 3 bytes at 4096 and zeros.
    const Bytes stored = literals(kLznt1ChunkBytes);
    Bytes unit = storedChunk(stored);
    const Bytes second = compressedChunk(literals(2), 0x1000); // "xy" then offset 2, length 3
    unit.insert(unit.end(), second.begin(), second.end());
    unit.insert(unit.end(), {std::byte{0}, std::byte{0}});
    const Bytes stale = storedChunk(literals(kLznt1ChunkBytes)); // after the end mark: not data
    unit.insert(unit.end(), stale.begin(), stale.end());

    Bytes out(4 * kLznt1ChunkBytes, std::byte{0xEE});
    ASSERT_TRUE(decompressLznt1(unit, out));
    EXPECT_TRUE(std::equal(stored.begin(), stored.end(), out.begin()));
    const Bytes tail = literals(2);
    const Bytes expectedSecond{tail[0], tail[1], tail[0], tail[1], tail[0]};
    EXPECT_TRUE(std::equal(expectedSecond.begin(), expectedSecond.end(), out.begin() + kLznt1ChunkBytes));
    EXPECT_TRUE(std::all_of(out.begin() + kLznt1ChunkBytes + 5, out.end(), [](std::byte b) { return b == std::byte{0}; }));
}

TEST(Lznt1, DamagedChunksAreRefused)
{
    Bytes cutOff = compressedChunk(literals(40), 0x8003);
    cutOff.resize(cutOff.size() - 10);
    struct Case {
        const char* name;
        Bytes unit;
    } cases[] = {
        {"reference before the chunk's start", compressedChunk(literals(3), 0x3000)},
        {"reference as the first item", compressedChunk({}, 0x0000)},
        {"chunk runs past the unit's bytes", cutOff},
        {"chunk expands past 4096 bytes", compressedChunk(literals(16), 0x0FFF)}, // 16 + 4098 bytes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes out(kLznt1ChunkBytes);
        EXPECT_FALSE(decompressLznt1(c.unit, out));
    }
}

} // namespace
