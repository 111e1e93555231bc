// The NTFS volume reader on hand-made volumes: boot sector checks, geometry, MFT runs, record
// positions (also across two runs) and stream reading with sparse runs and short data.
#include "disk/ntfs/CNTFSDrive.h"
#include "tests/disk/ntfs/NtfsTestRecords.h"

#include <gtest/gtest.h>

using namespace ntfs_test;

namespace {

constexpr uint64_t kStartSector = 8;
// Byte offset of the volume in the scratch image: sector 8 of 512 bytes, 4096.
constexpr uint64_t kVolumeOffset = kStartSector * 512;

// A volume whose boot sector sits at sector 8 and whose MFT record 0 lists `mftRuns`.
struct SyntheticVolume {
    // Builds a readable volume: the boot sector at kVolumeOffset, then a record 0 named $MFT whose
    // nonresident data lists mftRuns and reports mftDataBytes, written at cluster mftCluster.
    // clusterBytes must agree with the boot sector values so record 0 lands where Open looks; 0xF6
    // is the negative-exponent form for 2^10 = 1024-byte records.
    SyntheticVolume(uint16_t bytesPerSector, uint8_t sectorsPerClusterByte, uint64_t clusterBytes, uint64_t mftCluster,
                    const Bytes& mftRuns, uint64_t imageBytes, uint8_t clustersPerRecordByte = 0xF6,
                    uint64_t mftDataBytes = 64 * 1024)
        : image(imageBytes), clusterBytes(clusterBytes)
    {
        image.write(kVolumeOffset, bootSector(bytesPerSector, sectorsPerClusterByte, mftCluster, clustersPerRecordByte));
        record0 = RecordBuilder().fileName(u"$MFT", 3, 5).nonResidentData(mftRuns, mftDataBytes, mftDataBytes).build();
        writeVolume(mftCluster * clusterBytes, record0);
    }
    // Takes a volume-relative byte position and adds kVolumeOffset, so callers address the volume
    // as Open will.
    void writeVolume(uint64_t volumeByte, const Bytes& bytes) { image.write(kVolumeOffset + volumeByte, bytes); }
    platform::Result<void> open(CNTFSDrive& drive) const
    {
        drive.SetDriveHandle(image.open());
        drive.SetStartSector(kStartSector, 512);
        return drive.Open();
    }

    ScratchImage image;
    uint64_t clusterBytes;
    Bytes record0;
};

// Drains CopyFileData into one buffer and checks that no chunk exceeds kNtfsStreamChunkBytes. The
// status goes to the out-parameter so callers can check bytes and result separately; on failure
// the bytes gathered so far are still returned.
Bytes collect(CNTFSDrive& drive, std::span<std::byte> record, platform::Result<void>& result)
{
    Bytes out;
    result = drive.CopyFileData(record, [&](std::span<const std::byte> chunk) -> platform::Result<void> {
        EXPECT_LE(chunk.size(), kNtfsStreamChunkBytes);
        out.insert(out.end(), chunk.begin(), chunk.end());
        return {};
    });
    return out;
}

} // namespace

TEST(NtfsDriveOpen, TakesGeometryFromTheBootSector)
{
    struct Case {
        const char* name;
        uint16_t bytesPerSector;
        uint8_t sectorsPerClusterByte;
        uint64_t clusterBytes;
    } cases[] = {
        {"512 x 8", 512, 8, 4096},
        {"4096 x 1", 4096, 1, 4096},
        {"512 x 1", 512, 1, 512},
        {"512 x 128", 512, 128, 65536},
        {"byte 0xF7: 2^9 sectors", 512, 0xF7, 262144},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Run list 0x11 0x10 0x04 0x00: a header with one length byte and one offset byte, 16
        // clusters at LCN 4, then the terminator. The image ends 20 clusters past the volume
        // start, exactly where that run ends.
        SyntheticVolume volume(c.bytesPerSector, c.sectorsPerClusterByte, c.clusterBytes, 4,
                               bytesOf({0x11, 0x10, 0x04, 0x00}), kVolumeOffset + 20 * c.clusterBytes);
        CNTFSDrive drive;
        auto r = volume.open(drive);
        ASSERT_TRUE(r) << r.error().describe();
        EXPECT_TRUE(drive.isOpen());
        EXPECT_EQ(drive.clusterSize(), c.clusterBytes);
        ASSERT_EQ(drive.mftRuns.size(), 1u);
        EXPECT_EQ(drive.mftRuns[0].lcn, 4);
        // The run's 16 clusters, cut to the table's data size.
        EXPECT_EQ(drive.mftRuns[0].length, std::min<uint64_t>(16 * c.clusterBytes, 64u * 1024));
        EXPECT_EQ(drive.mftDataSize(), 64u * 1024);
    }
}

TEST(NtfsDriveOpen, RefusesWhatItCannotRead)
{
    // Each row spoils a readable volume in one way: a non-NTFS OEM name, a zero cluster size, the
    // 0xF5 record-size byte (2048 bytes) or a blank record 0. Open must fail with the listed code,
    // leave the drive closed and queue exactly the listed messages.
    struct Case {
        const char* name;
        std::function<void(SyntheticVolume&)> change;
        uint32_t code;
        std::vector<std::string> messages;
    } cases[] = {
        {"FAT32 boot sector", [](SyntheticVolume& v) { v.image.write(kVolumeOffset, bootSector(512, 8, 4, 0xF6, "FAT32   ")); }, 15, {}},
        {"zero sectors per cluster", [](SyntheticVolume& v) { v.image.write(kVolumeOffset, bootSector(512, 0, 4)); }, 87, {"ERROR_INVALID_PARAMETER4"}},
        {"2048-byte records", [](SyntheticVolume& v) { v.image.write(kVolumeOffset, bootSector(512, 8, 4, 0xF5)); }, 87,
         {"This NTFS volume has file records of 2048 bytes; only records of 1024 or 4096 bytes can be read."}},
        {"record 0 not a FILE record", [](SyntheticVolume& v) { v.writeVolume(4 * 4096, Bytes(1024)); }, 87, {}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        SyntheticVolume volume(512, 8, 4096, 4, bytesOf({0x11, 0x10, 0x04, 0x00}), 1 << 20);
        // Applied after the volume is built, so the change overwrites a working boot sector or
        // record 0.
        c.change(volume);
        CNTFSDrive drive;
        auto r = volume.open(drive);
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error().code, c.code);
        EXPECT_FALSE(drive.isOpen());
        EXPECT_EQ(drive.TakeMessages(), c.messages);
    }
}

TEST(NtfsDriveOpen, ShortMftRecordIsRejectedWithTheParsersMessage)
{
    // The image ends 600 bytes into MFT record 0.
    SyntheticVolume volume(512, 8, 4096, 4, bytesOf({0x11, 0x10, 0x04, 0x00}), 1 << 20);
    // Record 0 starts at cluster 4 of 4096 bytes, volume byte 16384; cutting the image 600 bytes
    // later leaves the 1024-byte record short by 424.
    volume.image.resize(kVolumeOffset + 4 * 4096 + 600);
    CNTFSDrive drive;
    auto r = volume.open(drive);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().code, 87u);
    EXPECT_FALSE(drive.isOpen());
    EXPECT_EQ(drive.TakeMessages(), std::vector<std::string>{"ERROR_INVALID_PARAMETER6"});
}

TEST(NtfsDriveRequests, NeedAnOpenDrive)
{
    // Before Open every request fails with code 12, and GetFileInfo leaves the caller's info as it
    // was, shown by the stale name.
    CNTFSDrive drive;
    Bytes rec = RecordBuilder(0).build();
    NTFSFileInfo info;
    info.fileName = "stale";
    EXPECT_EQ(drive.GetFileInfo(1, rec, info, false).error().code, 12u);
    EXPECT_EQ(info.fileName, "stale");
    EXPECT_EQ(drive.ReadFileData(rec, 100).error().code, 12u);
    EXPECT_EQ(drive.ReadMftRecord(0).error().code, 12u);
    EXPECT_EQ(drive.ReadRecordAt(0, 0).error().code, 12u);
    EXPECT_EQ(drive.ReadClusters(0, 0, rec).error().code, 12u);
    EXPECT_EQ(drive.LoadMFT(4).error().code, 12u);
}

TEST(NtfsDriveMap, MapsRecordNumbersThroughTheRuns)
{
    CNTFSDrive drive;
    // Two runs set directly, without Open: 262144 bytes at LCN 786432 and 65536 at LCN 100. With
    // the 1024-byte records the cases assume, the first run holds records 0 to 255 and the second
    // 256 to 319, so record 300 maps to run 1 at (300 - 256) * 1024 = 45056.
    drive.SetMftRuns({{786432, 262144, false}, {100, 65536, false}});
    struct Case {
        uint64_t record;
        int64_t lcn;
        uint64_t offset;
    } cases[] = {{0, 786432, 0}, {255, 786432, 261120}, {256, 100, 0}, {300, 100, 45056}, {319, 100, 64512}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.record);
        auto position = drive.MapMftRecord(c.record);
        ASSERT_TRUE(position);
        ASSERT_LT(position->runIndex, drive.mftRuns.size());
        EXPECT_EQ(drive.mftRuns[position->runIndex].lcn, c.lcn);
        EXPECT_EQ(position->offsetInRun, c.offset);
    }
    // Record 320 is one past the 320 records of both runs; UINT64_MAX is refused the same way
    // rather than wrapping into a valid position.
    EXPECT_EQ(drive.MapMftRecord(320).error().code, 87u);
    EXPECT_EQ(drive.MapMftRecord(UINT64_MAX).error().code, 87u);
    drive.SetMftRuns({});
    EXPECT_FALSE(drive.MapMftRecord(0));
}

TEST(NtfsDriveRead, ReadClustersCountsFromThePartitionStart)
{
    // A 2 MiB device whose volume starts at byte 1048576, sector 2048 of 512 bytes, leaving the
    // first MiB outside the volume.
    ScratchImage image(2 << 20);
    image.write(1048576, bootSector(512, 8, 4));
    // Record 0 at cluster 4; its run 0x11 0x04 0x04 gives the table 4 clusters at LCN 4.
    image.write(1048576 + 4 * 4096,
                RecordBuilder().fileName(u"$MFT", 3, 5).nonResidentData(bytesOf({0x11, 0x04, 0x04, 0x00}), 4096, 16384).build());
    image.write(1089536, bytesOf({'m', 'a', 'r', 'k'}));
    CNTFSDrive drive;
    drive.SetDriveHandle(image.open());
    drive.SetStartSector(2048, 512);
    ASSERT_TRUE(drive.Open());
    // Cluster 10 with 4096-byte clusters and a partition at byte 1048576: device byte 1089536,
    // also when named as an offset past an earlier cluster (how the sweep reads big clusters).
    for (auto [cluster, offset] : {std::pair<uint64_t, uint64_t>{10, 0}, {9, 4096}, {0, 40960}}) {
        SCOPED_TRACE(cluster);
        Bytes buffer(4);
        auto n = drive.ReadClusters(cluster, offset, buffer);
        ASSERT_TRUE(n);
        EXPECT_EQ(*n, 4u);
        EXPECT_EQ(buffer, bytesOf({'m', 'a', 'r', 'k'}));
    }
    // The full scan's blocks count from the same place.
    auto block = drive.ReadRecordAt(9, 4096);
    ASSERT_TRUE(block);
    EXPECT_EQ(Bytes(block->begin(), block->begin() + 4), bytesOf({'m', 'a', 'r', 'k'}));

    Bytes buffer(4);
    // -1 cast to unsigned is a huge LCN, and UINT64_MAX as the offset would overflow the byte
    // position; both give code 87.
    EXPECT_EQ(drive.ReadClusters(uint64_t(int64_t{-1}), 0, buffer).error().code, 87u) << "a negative LCN";
    EXPECT_EQ(drive.ReadClusters(1, UINT64_MAX, buffer).error().code, 87u);
    EXPECT_EQ(drive.ReadRecordAt(uint64_t(int64_t{-1}), 0).error().code, 87u);
}

TEST(NtfsDriveRead, RecordSpanningTwoRunsIsReadWhole)
{
    // 512-byte clusters; the MFT is 3 clusters at 100 and 5 at 300, so record 1 starts in the
    // last cluster of the first run and ends in the first cluster of the second.
    SyntheticVolume volume(512, 1, 512, 100, bytesOf({0x21, 0x03, 0x64, 0x00, 0x21, 0x05, 0xC8, 0x00, 0x00}), 1 << 20);
    const Bytes content = pattern(700, 9); // reaches into the second half
    const Bytes record1 = RecordBuilder(0).standardInfo(1, 2, 3, 4).fileName(u"span.txt", 1, 5).residentData(content).build();
    // The record's first half goes to cluster 102, the last of run one, and its second half to
    // cluster 300, the first of run two.
    volume.writeVolume(102 * 512, Bytes(record1.begin(), record1.begin() + 512));
    volume.writeVolume(300 * 512, Bytes(record1.begin() + 512, record1.end()));
    // What a reader of one contiguous window would find instead.
    volume.writeVolume(103 * 512, RecordBuilder(0).fileName(u"wrong.txt", 1, 5).build());

    CNTFSDrive drive;
    ASSERT_TRUE(volume.open(drive));
    auto record = drive.ReadMftRecord(1);
    ASSERT_TRUE(record) << record.error().describe();
    NTFSFileInfo info;
    ASSERT_TRUE(drive.GetFileInfo(1, *record, info, false));
    EXPECT_EQ(info.fileName, "span.txt");
    EXPECT_EQ(info.isDeleted, 1);
    auto data = drive.ReadFileData(*record, 1000);
    ASSERT_TRUE(data);
    EXPECT_EQ(*data, content);
    // The two runs hold 8 clusters, 4096 bytes or four records, so record 8 at table byte 8192 has
    // no place.
    EXPECT_EQ(drive.ReadMftRecord(8).error().code, 87u); // beyond both runs
}

TEST(NtfsDriveRead, StreamsExactlyTheDataSize)
{
    SyntheticVolume volume(512, 8, 4096, 4, bytesOf({0x11, 0x10, 0x04, 0x00}), 1 << 20);
    const Bytes clusters = pattern(3 * 4096, 5);
    // Runs of 2 clusters at 40 and 1 cluster at 60; the third cluster must not be read past 5000.
    volume.writeVolume(40 * 4096, Bytes(clusters.begin(), clusters.begin() + 8192));
    volume.writeVolume(60 * 4096, Bytes(clusters.begin() + 8192, clusters.end()));
    // Run lists traced: 0x11 0x02 40 then 0x11 0x01 20 is 2 clusters at 40 and 1 at 40 + 20 = 60.
    // A header 0x01 has no offset bytes, so its 2 clusters are sparse and the next offset 60
    // counts from 0. 0x21 0x01 0x00 0x10 puts one cluster at LCN 4096, 16 MiB into a 1 MiB image.
    // One 4096-byte cluster cannot supply 5000 bytes.
    struct Case {
        const char* name;
        Bytes runs;
        uint64_t dataSize;
        Bytes expected; // empty: the read must fail
    } cases[] = {
        {"two runs cut at the data size", bytesOf({0x11, 0x02, 40, 0x11, 0x01, 20, 0x00}), 5000, Bytes(clusters.begin(), clusters.begin() + 5000)},
        {"all three clusters", bytesOf({0x11, 0x02, 40, 0x11, 0x01, 20, 0x00}), 12288, clusters},
        {"sparse run reads as zeros", bytesOf({0x01, 0x02, 0x11, 0x01, 60, 0x00}), 12288,
         [&] { Bytes b(8192); b.insert(b.end(), clusters.begin() + 8192, clusters.end()); return b; }()},
        {"runs short of the data size", bytesOf({0x11, 0x01, 40, 0x00}), 5000, {}},
        {"run past the device end", bytesOf({0x21, 0x01, 0x00, 0x10, 0x00}), 4096, {}},
    };
    CNTFSDrive drive;
    ASSERT_TRUE(volume.open(drive));
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes rec = RecordBuilder(0).nonResidentData(c.runs, c.dataSize, 12288).build();
        platform::Result<void> result;
        Bytes copied = collect(drive, rec, result);
        // The buffered read with no cap must return the same bytes as the streamed copy, and fail
        // in exactly the rows where it fails.
        auto read = drive.ReadFileData(rec, UINT64_MAX);
        if (c.expected.empty()) {
            EXPECT_FALSE(result);
            EXPECT_FALSE(read);
            continue;
        }
        ASSERT_TRUE(result) << result.error().describe();
        EXPECT_EQ(copied, c.expected);
        ASSERT_TRUE(read);
        EXPECT_EQ(*read, c.expected);
    }
}

namespace {

// The table's runs are cut to its data size (64 KiB unless a row says otherwise), to the volume's
// 12,500 clusters and to the device's end, so a forged run cannot have the scans walk records
// that do not exist. A table with no run of clusters left inside the volume cannot be loaded.
TEST(NtfsDriveOpen, MftRunsAreClippedToTheTableAndTheVolume)
{
    constexpr uint64_t kVolumeBytes = 12500 * 4096;
    constexpr uint64_t kOneTiBOfClusters = uint64_t{1} << 28;
    struct Case {
        const char* name;
        Bytes runs;
        DataRunList expected; // empty: the table cannot be loaded
        uint64_t mftDataBytes = 64 * 1024;
        uint64_t deviceBytes = kVolumeOffset + kVolumeBytes;
    };
    // Traces: header 0x06 has six length bytes and no offset, 0 0 0 0 0 1 little-endian = 2^40
    // sparse clusters. Row three: 4 clusters at 4, 4 sparse, then 8 at 4 + 0x10 = 20, 16 in all.
    // 0x31 with offset bytes 00 00 01 starts at 65536, past cluster 12499. 0x21 0x10 0xCC 0x30
    // starts at 4 + 0x30CC = 12496, so only 4 of its 16 clusters fit. 0x04 with 0 0 0 0x10 is 2^28
    // sparse clusters.
    const Case cases[] = {
        {"a sparse run of 2^40 clusters after the table", bytesOf({0x11, 0x10, 0x04, 0x06, 0, 0, 0, 0, 0, 1, 0x00}),
         {{4, 64 * 1024, false}}},
        {"a sparse run of 2^40 clusters first fills the data size", bytesOf({0x06, 0, 0, 0, 0, 0, 1, 0x11, 0x10, 0x04, 0x00}),
         {}},
        {"a sparse run between two real ones", bytesOf({0x11, 0x04, 0x04, 0x01, 0x04, 0x11, 0x08, 0x10, 0x00}),
         {{4, 4 * 4096, false}, {0, 4 * 4096, true}, {20, 8 * 4096, false}}},
        {"a run past the volume's last cluster", bytesOf({0x31, 0x10, 0x00, 0x00, 0x01, 0x00}), {}},
        {"a run over the volume's end", bytesOf({0x11, 0x04, 0x04, 0x21, 0x10, 0xCC, 0x30, 0x00}),
         {{4, 4 * 4096, false}, {12496, 4 * 4096, false}}},
        {"a sparse terabyte the data size claims too", bytesOf({0x11, 0x10, 0x04, 0x04, 0, 0, 0, 0x10, 0x00}),
         {{4, 16 * 4096, false}, {0, kVolumeBytes - 16 * 4096, true}}, (16 + kOneTiBOfClusters) * 4096},
        {"the same on a device that ends before the volume", bytesOf({0x11, 0x10, 0x04, 0x04, 0, 0, 0, 0x10, 0x00}),
         {{4, 16 * 4096, false}, {0, (1 << 20) - 16 * 4096, true}}, (16 + kOneTiBOfClusters) * 4096,
         kVolumeOffset + (1 << 20)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SyntheticVolume volume(512, 8, 4096, 4, c.runs, c.deviceBytes, 0xF6, c.mftDataBytes);
        CNTFSDrive drive;
        auto opened = volume.open(drive);
        if (c.expected.empty()) {
            ASSERT_FALSE(opened);
            EXPECT_EQ(opened.error().code, 87u);
            EXPECT_EQ(opened.error().describe(), "MFT record 0: it lists no runs of the table inside the volume (error 87)");
            continue;
        }
        ASSERT_TRUE(opened) << opened.error().describe();
        // The cluster count stays 12500 in the last row too, while its sparse run is cut to the
        // shorter device.
        EXPECT_EQ(drive.clusterCount(), 12500u);
        ASSERT_EQ(drive.mftRuns.size(), c.expected.size());
        for (size_t i = 0; i < c.expected.size(); ++i) {
            EXPECT_EQ(drive.mftRuns[i].sparse, c.expected[i].sparse);
            EXPECT_EQ(drive.mftRuns[i].length, c.expected[i].length);
            if (!c.expected[i].sparse) {
                EXPECT_EQ(drive.mftRuns[i].lcn, c.expected[i].lcn);
            }
        }
    }
}

} // namespace
