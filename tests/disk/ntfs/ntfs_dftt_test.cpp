// The NTFS reader on the real DFTT #7 image (NTFS whole-disk volume from Windows XP with deleted
// files, folders and a named stream) against its published answer key.
#include "disk/ntfs/CNTFSDrive.h"
#include "tests/disk/ntfs/NtfsOracle.h"
#include "tests/support/TestImages.h"

#include <QCryptographicHash>
#include <QDateTime>

#include <gtest/gtest.h>

namespace {

// One row of the answer key: the MFT record to read, the name and parent record GetFileInfo must
// report, whether it is a folder, and for files the data size and lowercase hex MD5. Folder rows
// carry size 0 and a null md5; the digest test skips folders before any md5 is compared.
struct Expected {
    uint64_t record;
    const char* name;
    uint64_t parent;
    bool folder;
    uint64_t size;   // files only
    const char* md5; // of the unnamed data stream
};

// index.html of the image; parent records from its layout (sing2.dat's folder record 37 was
// reused by res1.dat, so its parent reference points at a file now).
const Expected kAnswerKey[] = {
    {29, "frag1.dat", 5, false, 1584, "7a3bc5b763bef201202108f4ba128149"},
    {30, "frag2.dat", 5, false, 3873, "0e80ab84ef0087e60dfc67b88a1cf13e"},
    {31, "sing1.dat", 5, false, 780, "59b20779f69ff9f0ac5fcd2c38835a79"},
    {32, "mult1.dat", 5, false, 3801, "ffd27bd782bdce67750b6b9ee069d2ef"},
    {33, "dir1", 5, true, 0, nullptr},
    {34, "dir2", 33, true, 0, nullptr},
    {35, "frag3.dat", 34, false, 2027, "21121699487f3fbbdb9a4b3391b6d3e0"},
    {36, "mult2.dat", 33, false, 1715, "59cf0e9cd107bc1e75afb7374f6e05bb"},
    {37, "res1.dat", 5, false, 101, "9036637712b491904cd0bfbdbe648453"},
    {38, "sing2.dat", 37, false, 1005, "c229626f6a71b167ad7e50c4f2fccdb1"},
};

// Hashes the whole span with Qt's MD5 and returns the digest as lowercase hex, the form the key's
// strings are written in.
std::string md5(std::span<const std::byte> bytes)
{
    return QCryptographicHash::hash(QByteArrayView(bytes.data(), qsizetype(bytes.size())), QCryptographicHash::Md5)
        .toHex()
        .toStdString();
}

class NtfsDftt : public testing::Test {
protected:
    void SetUp() override
    {
        image = test_images::shared("dftt-07-ntfs-undel/7-ntfs-undel.dd");
        QORVANE_REQUIRE_IMAGE(image, "The real image dftt-07-ntfs-undel/7-ntfs-undel.dd");
        drive.SetDriveHandle(*platform::Device::open(image));
        // The image holds the volume from its first byte, so the partition starts at sector 0 with
        // 512-byte sectors.
        drive.SetStartSector(0, 512);
        auto opened = drive.Open();
        ASSERT_TRUE(opened) << opened.error().describe();
    }
    std::string image;
    CNTFSDrive drive;
};

TEST_F(NtfsDftt, DescribesTheDeletedFilesOfTheAnswerKey)
{
    EXPECT_EQ(drive.clusterSize(), 1024u);
    // Times listed by the external tool for the volume at sector 0, keyed by record; a record it
    // does not list gets only the date check below.
    const auto oracleTimes = ntfs_oracle::times(image, 0);
    for (const Expected& e : kAnswerKey) {
        SCOPED_TRACE(e.name);
        auto record = drive.ReadMftRecord(e.record);
        ASSERT_TRUE(record) << record.error().describe();
        NTFSFileInfo info;
        // The record number doubles as the tag; false is enough here because every row of the key
        // is a deleted record.
        ASSERT_TRUE(drive.GetFileInfo(uint32_t(e.record), *record, info, false));
        EXPECT_EQ(info.fileName.toStdString(), e.name);
        EXPECT_EQ(info.isDeleted, 1);
        EXPECT_EQ(info.isDirectory, e.folder ? 1 : 0);
        EXPECT_EQ(info.parentRecord, e.parent);
        EXPECT_EQ(info.dataSize, e.size);
        // The image's files were written on Feb 29, 2004.
        EXPECT_EQ(QDateTime::fromSecsSinceEpoch(ntfs_oracle::unixSeconds(info.creationTime), Qt::UTC).date(),
                  QDate(2004, 2, 29));
        if (auto t = oracleTimes.find(e.record); t != oracleTimes.end()) {
            EXPECT_EQ(ntfs_oracle::unixSeconds(info.creationTime), t->second.creation);
            EXPECT_EQ(ntfs_oracle::unixSeconds(info.modificationTime), t->second.modification);
            EXPECT_EQ(ntfs_oracle::unixSeconds(info.accessTime), t->second.access);
        }
    }
}

TEST_F(NtfsDftt, DeletedFileDataMatchesThePublishedDigests)
{
    for (const Expected& e : kAnswerKey) {
        if (e.folder)
            continue;
        SCOPED_TRACE(e.name);
        auto record = drive.ReadMftRecord(e.record);
        ASSERT_TRUE(record) << record.error().describe();
        // A 1 MiB cap is far above the largest size in the key (3873 bytes), so the whole stream
        // is read.
        auto data = drive.ReadFileData(*record, 1 << 20);
        ASSERT_TRUE(data) << data.error().describe();
        EXPECT_EQ(data->size(), e.size);
        EXPECT_EQ(md5(*data), e.md5);
        QCryptographicHash streamed(QCryptographicHash::Md5);
        // A second path that reads by record number and hands the data over in chunks; its running
        // digest must match the one from the buffered read.
        auto r = drive.StreamRecordData(e.record, [&](std::span<const std::byte> chunk) -> platform::Result<void> {
            streamed.addData(QByteArrayView(chunk.data(), qsizetype(chunk.size())));
            return {};
        });
        ASSERT_TRUE(r) << r.error().describe();
        EXPECT_EQ(streamed.result().toHex().toStdString(), e.md5);
    }
}

TEST_F(NtfsDftt, ReadsTheBitmapByRecordNumber)
{
    // $Bitmap (record 6): one bit per cluster of the volume, the MFT's own clusters in use.
    auto record = drive.ReadMftRecord(6);
    ASSERT_TRUE(record) << record.error().describe();
    auto bitmap = drive.ReadFileData(*record, 1 << 20);
    ASSERT_TRUE(bitmap) << bitmap.error().describe();
    // The volume is 6160384 bytes of 1024-byte clusters, 6016 clusters; the bitmap must hold at
    // least 6008 bits, that is 751 bytes.
    EXPECT_GE(bitmap->size() * 8, 6160384u / 1024 - 8);
    const uint64_t mft = uint64_t(drive.mftRuns.at(0).lcn);
    // Bit mft % 8 of byte mft / 8, counting from the low bit: a first run at LCN 12 would test bit
    // 4 of byte 1.
    EXPECT_TRUE((uint8_t(bitmap->at(mft / 8)) >> (mft % 8)) & 1);
}

} // namespace
