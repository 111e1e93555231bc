// Streaming a non-resident data stream from its runs: a compressed stream's stretch of wholly
// sparse units is one hole however long it claims to be, and what the runs alone show to be
// unreadable (runs that end before the data) fails before a single byte is handed on.
#include "disk/ntfs/NtfsStreamReader.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>

namespace {

constexpr uint64_t kCluster = 4096;
constexpr uint64_t kUnit = 16 * kCluster;
constexpr uint64_t kTiB = uint64_t{1} << 40;
constexpr uint64_t kPiB = uint64_t{1} << 50;

DataRun sparse(uint64_t bytes) { return DataRun{0, bytes, true}; }
DataRun stored(int64_t lcn, uint64_t bytes) { return DataRun{lcn, bytes, false}; }

// A volume of 64 clusters whose cluster c holds the byte c in every place.
class Volume {
public:
    Volume()
    {
        const std::string path = dir_.filePath("volume.img").toStdString();
        std::ofstream out(path, std::ios::binary);
        for (int c = 0; c < 64; ++c)
            out << std::string(kCluster, char(c));
        out.close();
        geometry.device = *platform::Device::open(path);
        geometry.clusterBytes = kCluster;
        geometry.clusterCount = 64;
    }
    NtfsVolumeGeometry geometry;

private:
    QTemporaryDir dir_;
};

// The bytes of `count` clusters of that volume from cluster `first` on.
std::string clusters(int first, int count)
{
    std::string bytes;
    for (int c = first; c < first + count; ++c)
        bytes += std::string(kCluster, char(c));
    return bytes;
}

// What a stream handed on: its bytes (holes as zeros counted apart), every call in order.
struct Received {
    std::string bytes;
    std::vector<uint64_t> holes;
    size_t calls = 0;
};

platform::Result<void> stream(const Volume& volume, const DataRunList& runs, const NtfsStreamShape& shape,
                              Received& got)
{
    return streamNtfsRuns(
        volume.geometry, runs, shape,
        [&](std::span<const std::byte> chunk) -> platform::Result<void> {
            got.bytes.append(reinterpret_cast<const char*>(chunk.data()), chunk.size());
            ++got.calls;
            return {};
        },
        [&](uint64_t hole) -> platform::Result<void> {
            got.holes.push_back(hole);
            // A walk unit by unit would call this a billion times for a petabyte: stop it early.
            return got.holes.size() < 1000 ? platform::Result<void>{}
                                           : platform::fail(platform::Error::fromCode(0, "unit by unit"));
        });
}

TEST(NtfsStreamReader, ACompressedStretchOfSparseUnitsIsOneHole)
{
    struct Case {
        const char* name;
        DataRunList runs;
        uint64_t dataSize;
        std::vector<uint64_t> holes;
        std::string bytes; // after the holes
    };
    const Case cases[] = {
        {"one sparse run of a gibibyte", {sparse(uint64_t{1} << 30)}, uint64_t{1} << 30, {uint64_t{1} << 30}, ""},
        {"one sparse run of a tebibyte", {sparse(kTiB)}, kTiB, {kTiB}, ""},
        {"one sparse run of a pebibyte", {sparse(kPiB)}, kPiB, {kPiB}, ""},
        {"a data size ending inside the last unit", {sparse(kPiB)}, kPiB - 100, {kPiB - 100}, ""},
        {"a stored unit after a pebibyte of holes", {sparse(kPiB - kUnit), stored(3, kUnit)}, kPiB,
         {kPiB - kUnit}, clusters(3, 16)},
    };
    const Volume volume;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Received got;
        ASSERT_TRUE(stream(volume, c.runs, {c.dataSize, c.dataSize, kUnit}, got));
        EXPECT_EQ(got.holes, c.holes);
        EXPECT_EQ(got.bytes.size(), c.bytes.size());
        EXPECT_TRUE(got.bytes == c.bytes);
    }
}

// Runs that cover less than the data: the stream fails with the bytes they hold, and nothing was
// handed on, so a copy makes no file.
TEST(NtfsStreamReader, RunsEndingBeforeTheDataFailBeforeAnyByte)
{
    struct Case {
        const char* name;
        DataRunList runs;
        NtfsStreamShape shape;
        const char* text;
    };
    const Case cases[] = {
        {"plain", {stored(1, 2 * kCluster), sparse(kCluster)}, {5 * kCluster, UINT64_MAX, 0},
         "data runs hold 12288 of 20480 bytes"},
        {"compressed, stored units", {stored(1, kUnit), sparse(kUnit), stored(20, 4 * kCluster)},
         {3 * kUnit, UINT64_MAX, kUnit}, "data runs hold 147456 of 196608 bytes"},
        {"compressed, a sparse stretch", {sparse(kTiB)}, {2 * kTiB, UINT64_MAX, kUnit},
         "data runs hold 1099511627776 of 2199023255552 bytes"},
    };
    const Volume volume;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Received got;
        auto r = stream(volume, c.runs, c.shape, got);
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error().hostText, c.text);
        EXPECT_EQ(got.calls, 0u);
        EXPECT_TRUE(got.holes.empty());
    }
}

} // namespace
