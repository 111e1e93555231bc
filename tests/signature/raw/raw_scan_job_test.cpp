// The RAW scan job on fixture images: FAT12/16/32 partitions with deleted and live files, an
// optical image, and the refusals and device failures with their messages.
#include "tests/signature/sweep/SignatureTestSupport.h"

#include "disk/partitions/DriveEnumerator.h"
#include "signature/raw/RawScanJob.h"
#include "tests/support/DriveEntries.h"
#include "tests/support/SampleManifest.h"
#include "tests/support/TestImages.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

using namespace sigtest;

namespace {

using sample_manifest::ManifestLine;
using sample_manifest::readManifest;

class Records : public DriveSink {
public:
    void InsertPartitionItem(const QString&, const PartitionRecord& record) override { records.push_back(record); }
    std::vector<PartitionRecord> records;
};

std::string md5Prefix(const std::string& path, uint64_t length)
{
    std::string bytes = test_images::readFile(path).substr(0, length);
    return QCryptographicHash::hash(QByteArray::fromStdString(bytes), QCryptographicHash::Md5).toHex().toStdString();
}

RawScanRequest requestFor(const PartitionRecord& record)
{
    RawScanRequest request;
    request.entryText = QString::fromLatin1(fileSystemName(record.fsCode));
    request.record = record;
    return request;
}

// The RAW scan of an entry carves the deleted samples and nothing else, with no message: in
// allocation order, each hit is of its sample's type and starts with its bytes.
void expectOnlyTheDeletedSamples(const PartitionRecord& record, const std::vector<ManifestLine>& deleted)
{
    SignatureTable table;
    ScanControl control;
    RawScanOutcome outcome = RunRawScan(requestFor(record), table, control);
    EXPECT_TRUE(outcome.messages.empty()) << outcome.messages.front().text.toStdString();
    const auto& hits = outcome.session->hits();
    ASSERT_EQ(hits.size(), deleted.size()) << describe(hits);
    for (size_t i = 0; i < hits.size(); ++i) {
        SCOPED_TRACE(deleted[i].name);
        EXPECT_EQ(hits[i].typeName(), deleted[i].type);
        auto bytes = outcome.session->ReadHit(i, UINT64_MAX);
        ASSERT_TRUE(bytes.has_value());
        EXPECT_EQ(QCryptographicHash::hash(bytes->left(qsizetype(deleted[i].size)), QCryptographicHash::Md5)
                      .toHex().toStdString(), deleted[i].md5);
    }
}

} // namespace

TEST(RawScanJob, FindsTheDeletedFilesOfFatPartitionsAndRecoversThem)
{
    const std::string image = test_images::fixture("raw.img");
    QORVANE_REQUIRE_IMAGE(image, "raw.img");
    setenv("QORVANE_DISK_IMAGES", image.c_str(), 1);
    Records sink;
    ASSERT_TRUE(ScanLogicalDrives(sink).has_value());
    unsetenv("QORVANE_DISK_IMAGES");
    const auto manifest = readManifest(image);

    int partitions = 0;
    for (const PartitionRecord& record : sink.records) {
        if (!isFatCode(record.fsCode))
            continue;
        SCOPED_TRACE(record.fsCode);
        ++partitions;
        SignatureTable table;
        ScanControl control;
        uint64_t lastDeleted = 0;
        control.onCounts = [&](uint64_t, uint64_t deleted) { lastDeleted = deleted; };
        RawScanOutcome outcome = RunRawScan(requestFor(record), table, control);
        EXPECT_TRUE(outcome.messages.empty());
        ASSERT_TRUE(outcome.root);
        EXPECT_EQ(outcome.root->name(), "Deleted files");

        std::vector<ManifestLine> deleted;
        for (const ManifestLine& m : manifest)
            if (m.start == record.startSector && m.deleted)
                deleted.push_back(m);
        ASSERT_EQ(outcome.root->children.size(), deleted.size());
        EXPECT_EQ(outcome.totalFiles, deleted.size());
        EXPECT_EQ(lastDeleted, deleted.size());

        // In allocation order, each deleted file is one hit named by number and type; JPEG and
        // PNG end at their footers, the others run up to the next hit and start with the file.
        QTemporaryDir out;
        for (size_t i = 0; i < deleted.size(); ++i) {
            SCOPED_TRACE(deleted[i].name);
            const FileNode* node = outcome.root->children[i];
            EXPECT_EQ(node->name().toStdString(), std::to_string(i + 1) + "." + deleted[i].type);
            EXPECT_EQ(node->id, i);
            EXPECT_EQ(node->sourcePath(), "\\");
            const QString path = QDir(out.path()).filePath(node->name());
            ASSERT_TRUE(outcome.session->SaveHit(path, node->id).has_value());
            const bool footed = deleted[i].type == "jpeg" || deleted[i].type == "png";
            if (footed)
                EXPECT_EQ(node->size, deleted[i].size);
            else
                EXPECT_GE(node->size, deleted[i].size);
            EXPECT_EQ(md5Prefix(path.toStdString(), deleted[i].size), deleted[i].md5);
        }
    }
    EXPECT_EQ(partitions, 3);
}

// Whole-disk FAT16 volumes whose table Linux or a camera left with a dirty entry 1 or media byte
// 0xF0: the table is used, so only the deleted samples are carved, never the live ones.
TEST(RawScanJob, DirtyOrRemovableFat16TablesStillKeepLiveFilesOut)
{
    for (const char* name : {"fat16-dirty.img", "fat16-f0.img"}) {
        SCOPED_TRACE(name);
        const std::string image = test_images::fixture(name);
        QORVANE_REQUIRE_IMAGE(image, name);
        setenv("QORVANE_DISK_IMAGES", image.c_str(), 1);
        Records sink;
        ASSERT_TRUE(ScanLogicalDrives(sink).has_value());
        unsetenv("QORVANE_DISK_IMAGES");
        ASSERT_EQ(sink.records.size(), 1u);
        ASSERT_EQ(sink.records[0].fsCode, fs_code::Fat16);
        std::vector<ManifestLine> deleted;
        for (const ManifestLine& m : readManifest(image))
            if (m.deleted)
                deleted.push_back(m);
        expectOnlyTheDeletedSamples(sink.records[0], deleted);
    }
}

// Volumes that only their own boot sectors and the chains of their tables tell apart: a FAT16 in a
// partition typed FAT32 without a jump instruction, a partition behind a stale whole-disk boot
// sector, the logical partitions of two chains and of a cut one, exFAT. Each entry's RAW scan
// sweeps with the map of the file system the entry names and carves exactly the deleted samples
// of its volume, in allocation order, each hit starting with the sample's bytes: no live file, no
// "Partition corrupted".
TEST(RawScanJob, EveryVolumeTheBootSectorsAndChainsShowYieldsItsDeletedSamples)
{
    for (const char* name : {"fat-nojump.img", "stale-whole.img", "two-extended.img", "cut-chain.img", "exfat.img"}) {
        SCOPED_TRACE(name);
        const std::string image = test_images::fixture(name);
        QORVANE_REQUIRE_IMAGE(image, name);
        const auto entries = test_entries::listDriveEntries(image);
        const auto manifest = readManifest(image);
        std::set<uint64_t> starts;
        for (const ManifestLine& m : manifest)
            starts.insert(m.start);
        ASSERT_FALSE(starts.empty());
        for (uint64_t start : starts) {
            SCOPED_TRACE(start);
            const auto entry = std::find_if(entries.begin(), entries.end(),
                                            [&](const auto& e) { return e.record.startSector == start; });
            ASSERT_NE(entry, entries.end()) << "the volume is not listed";
            std::vector<ManifestLine> deleted;
            for (const ManifestLine& m : manifest)
                if (m.start == start && m.deleted)
                    deleted.push_back(m);
            expectOnlyTheDeletedSamples(entry->record, deleted);
        }
    }
}

TEST(RawScanJob, FindsTheDeletedFilesOfAnNtfsPartitionThroughItsBitmap)
{
    const std::string image = test_images::fixture("raw-ntfs.img");
    QORVANE_REQUIRE_IMAGE(image, "raw-ntfs.img");
    PartitionRecord record;
    record.devicePath = image;
    record.startSector = 2048;
    record.sectorCount = 8 * 2048;
    record.fsCode = fs_code::Ntfs;
    SignatureTable table;
    ScanControl control;
    RawScanOutcome outcome = RunRawScan(requestFor(record), table, control);
    EXPECT_TRUE(outcome.messages.empty());

    // Every deleted file is one hit starting with its bytes (JPEG and PNG exactly their size);
    // the live files, in clusters the bitmap marks used, give none.
    std::vector<ManifestLine> deleted;
    for (const ManifestLine& m : readManifest(image))
        if (m.deleted)
            deleted.push_back(m);
    ASSERT_EQ(outcome.root->children.size(), deleted.size()) << describe(outcome.session->hits());
    QTemporaryDir out;
    for (const ManifestLine& file : deleted) {
        SCOPED_TRACE(file.name);
        int matches = 0;
        for (const FileNode* node : outcome.root->children) {
            const QString path = QDir(out.path()).filePath(node->name());
            if (!QFile::exists(path)) {
                ASSERT_TRUE(outcome.session->SaveHit(path, node->id).has_value());
            }
            if (node->name().endsWith("." + QString::fromStdString(file.type)) &&
                md5Prefix(path.toStdString(), file.size) == file.md5) {
                ++matches;
                if (file.type == "jpeg" || file.type == "png") {
                    EXPECT_EQ(node->size, file.size);
                }
            }
        }
        EXPECT_EQ(matches, 1);
    }
}

TEST(RawScanJob, SweepsAnOpticalImageInItsOwnSectors)
{
    const std::string image = test_images::fixture("raw-optical.iso");
    QORVANE_REQUIRE_IMAGE(image, "raw-optical.iso");
    PartitionRecord record;
    record.diskNumber = -1;
    record.bytesPerSector = 2048;
    record.sectorCount = 40;
    record.fsCode = fs_code::Optical;
    record.devicePath = image;
    SignatureTable table;
    ScanControl control;
    RawScanOutcome outcome = RunRawScan(requestFor(record), table, control);
    const auto& hits = outcome.session->hits();
    ASSERT_EQ(hits.size(), 3u) << describe(hits);
    const auto manifest = readManifest(image);
    EXPECT_EQ(outcome.session->device().unitBytes(), 2048u);
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(manifest[i].name);
        EXPECT_EQ(hits[i].startUnit, manifest[i].start);
        EXPECT_EQ(hits[i].typeName(), manifest[i].type);
        auto bytes = outcome.session->ReadHit(i, UINT64_MAX);
        ASSERT_TRUE(bytes.has_value());
        EXPECT_EQ(QCryptographicHash::hash(bytes->left(qsizetype(manifest[i].size)), QCryptographicHash::Md5)
                      .toHex().toStdString(), manifest[i].md5);
    }
    EXPECT_EQ(hits[0].size, 5000u);
    EXPECT_EQ(hits[2].size, 10u * 2048); // no footer: cut at the end of the image
}

// Images whose length is not a multiple of their unit, as the enumeration lists them: a whole-disk
// FAT volume with bytes after it, a partition that claims more than the image holds, and an
// optical image. The partial last unit is swept like the others (a header, a footer in it), and
// every hit is listed with the size that Recover writes.
TEST(RawScanJob, OddSizedImagesAreSweptToTheirLastByte)
{
    const char* names[] = {"raw-odd-fat.img", "raw-odd-disk.img", "raw-odd.iso"};
    std::string images[3];
    for (size_t i = 0; i < 3; ++i) {
        images[i] = test_images::fixture(names[i]);
        QORVANE_REQUIRE_IMAGE(images[i], names[i]);
    }
    setenv("QORVANE_DISK_IMAGES", (images[0] + ":" + images[1]).c_str(), 1);
    setenv("QORVANE_OPTICAL_IMAGES", images[2].c_str(), 1);
    Records sink;
    ASSERT_TRUE(ScanLogicalDrives(sink).has_value());
    unsetenv("QORVANE_DISK_IMAGES");
    unsetenv("QORVANE_OPTICAL_IMAGES");
    ASSERT_EQ(sink.records.size(), 3u);
    for (size_t e = 0; e < 3; ++e) {
        SCOPED_TRACE(images[e]);
        SignatureTable table;
        ScanControl control;
        RawScanOutcome outcome = RunRawScan(requestFor(sink.records[e]), table, control);
        EXPECT_TRUE(outcome.messages.empty());
        const auto& hits = outcome.session->hits();
        const auto expected = readManifest(images[e]);
        ASSERT_EQ(hits.size(), expected.size()) << describe(hits);
        QTemporaryDir out;
        for (size_t i = 0; i < hits.size(); ++i) {
            SCOPED_TRACE(expected[i].name);
            EXPECT_EQ(hits[i].startUnit, expected[i].start);
            EXPECT_EQ(hits[i].typeName(), expected[i].type);
            EXPECT_EQ(hits[i].size, expected[i].hitSize);
            EXPECT_EQ(outcome.root->children[i]->size, expected[i].hitSize);
            const QString path = QDir(out.path()).filePath(outcome.root->children[i]->name());
            auto saved = outcome.session->SaveHit(path, i);
            ASSERT_TRUE(saved.has_value());
            EXPECT_EQ(saved->bytes, hits[i].size);
            EXPECT_EQ(md5Prefix(path.toStdString(), expected[i].size), expected[i].md5);
        }
    }
}

TEST(RawScanJob, RefusalsAndOpenFailuresEndWithAnEmptyRoot)
{
    SignatureTable table;
    ScanControl control;
    RawScanRequest root;
    root.isRoot = true;
    root.selectDriveText = QStringLiteral("Select logical drive and press Scan button");
    RawScanOutcome refused = RunRawScan(root, table, control);
    ASSERT_EQ(refused.messages.size(), 1u);
    EXPECT_EQ(refused.messages[0].text, root.selectDriveText);
    EXPECT_EQ(refused.messages[0].caption, root.selectDriveText);
    EXPECT_TRUE(refused.messages[0].ownedByDialog);
    EXPECT_TRUE(refused.refused);
    EXPECT_TRUE(refused.root->children.empty());

    RawScanRequest noRecord;
    noRecord.hasRecord = false;
    EXPECT_TRUE(RunRawScan(noRecord, table, control).messages.empty());

    PartitionRecord missing;
    missing.devicePath = "/nonexistent/disk.img";
    missing.sectorCount = 100;
    missing.fsCode = fs_code::Fat16;
    RawScanOutcome failed = RunRawScan(requestFor(missing), table, control);
    ASSERT_EQ(failed.messages.size(), 2u);
    EXPECT_EQ(failed.messages[0].text, "Error while opening disk");
    EXPECT_EQ(failed.messages[0].caption, "Error while opening disk");
    EXPECT_EQ(failed.messages[1].text, "No such file or directory");
    EXPECT_EQ(failed.messages[1].caption, "GetLastError");
    EXPECT_FALSE(failed.messages[1].ownedByDialog);
    EXPECT_TRUE(failed.root->children.empty());
    EXPECT_TRUE(failed.session->hits().empty());
}

namespace {

// Clusters of 4096 bytes; cluster 1 (units 8-15) in use.
class OneUsedCluster : public NtfsBitmapSource {
public:
    uint64_t clusterBytes() const override { return 4096; }
    uint64_t bitmapBytes() const override { return 1; }
    platform::Result<size_t> readBitmap(uint64_t, std::span<std::byte> buffer) const override
    {
        buffer[0] = std::byte{0b10};
        return size_t{1};
    }
};

} // namespace

TEST(RawScanJob, NtfsPartitionsKeepOnlyHeadersInFreeClusters)
{
    QTemporaryDir dir;
    Image image(64 * 512);
    const std::vector<uint8_t> pdf = {0x25, 0x50, 0x44, 0x46};
    image.put(4 * 512, pdf);
    image.put(9 * 512, pdf);
    image.put(20 * 512, pdf);
    PartitionRecord record;
    record.devicePath = image.write(dir);
    record.sectorCount = 64;
    record.fsCode = fs_code::Ntfs;
    SignatureTable table;
    ScanControl control;
    NtfsBitmapOpener opener = [](const platform::DevicePtr&, uint64_t, uint64_t) {
        return std::unique_ptr<NtfsBitmapSource>(new OneUsedCluster);
    };
    RawScanOutcome outcome = RunRawScan(requestFor(record), table, control, opener);
    ASSERT_EQ(outcome.session->hits().size(), 2u);
    EXPECT_EQ(outcome.session->hits()[0].startUnit, 4u);
    EXPECT_EQ(outcome.session->hits()[0].size, 16u * 512);
    EXPECT_EQ(outcome.session->hits()[1].startUnit, 20u);
}
