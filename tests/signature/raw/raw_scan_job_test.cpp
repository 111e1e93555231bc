// The RAW scan job on fixture images: FAT12/16/32 and NTFS partitions with deleted and live files
// (NTFS also with its $Bitmap damaged, and with a volume shorter than its partition), an optical
// image, and the refusals and device failures with their messages.
#include "tests/signature/sweep/SignatureTestSupport.h"

#include "disk/partitions/DriveEnumerator.h"
#include "signature/raw/RawScanJob.h"
#include "tests/damage/ImagePatcher.h"
#include "tests/support/DriveEntries.h"
#include "tests/support/SampleManifest.h"
#include "tests/support/TestImages.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <optional>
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
    NtfsBitmapOpener opener = [](const platform::DevicePtr&, uint64_t, uint64_t lengthBytes) {
        return NtfsBitmapLoad{std::make_unique<OneUsedCluster>(), lengthBytes, {}};
    };
    RawScanOutcome outcome = RunRawScan(requestFor(record), table, control, opener);
    ASSERT_EQ(outcome.session->hits().size(), 2u);
    EXPECT_EQ(outcome.session->hits()[0].startUnit, 4u);
    EXPECT_EQ(outcome.session->hits()[0].size, 16u * 512);
    EXPECT_EQ(outcome.session->hits()[1].startUnit, 20u);
}

namespace {

// The manifest names of the samples whose bytes begin one of the outcome's hits.
std::set<std::string> samplesFound(const std::string& image, const RawScanOutcome& outcome)
{
    QTemporaryDir out;
    std::set<std::string> found;
    for (const FileNode* node : outcome.root->children) {
        const QString path = QDir(out.path()).filePath(node->name());
        if (!outcome.session->SaveHit(path, node->id))
            continue;
        for (const ManifestLine& file : readManifest(image))
            if (md5Prefix(path.toStdString(), file.size) == file.md5)
                found.insert(file.name);
    }
    return found;
}

PartitionRecord firstEntry(const std::string& image)
{
    const auto entries = test_entries::listDriveEntries(image);
    EXPECT_FALSE(entries.empty());
    return entries.empty() ? PartitionRecord{} : entries.front().record;
}

} // namespace

// The $Bitmap is record 6: through the table's runs, or by its place after record 0 when record 0
// cannot be used, as the full scan reads records. Without it every unit is searched, and the scan
// says so: live files are found as well.
TEST(RawScanJob, NtfsBitmapIsFoundByItsPlaceOrTheWholeVolumeIsSaidToBeSwept)
{
    const std::string intact = test_images::fixture("raw-ntfs.img");
    QORVANE_REQUIRE_IMAGE(intact, "raw-ntfs.img");
    std::set<std::string> deleted, all;
    for (const ManifestLine& file : readManifest(intact)) {
        all.insert(file.name);
        if (file.deleted)
            deleted.insert(file.name);
    }
    QTemporaryDir work;
    const std::string record6Zeroed = work.filePath("record6.img").toStdString();
    std::filesystem::copy_file(intact, record6Zeroed);
    {
        damage::ImagePatcher patcher(record6Zeroed, 2048 * 512);
        patcher.fill(patcher.mftRecord(6), 1024, 0);
    }
    std::filesystem::copy_file(intact + ".manifest", record6Zeroed + ".manifest");

    struct Case {
        const char* name;
        std::string image;
        const char* why; // empty: the bitmap is used and nothing is said
    };
    const Case cases[] = {
        {"intact", intact, ""},
        {"record 0 zeroed", test_images::fixture("raw-ntfs-mft0.img"), ""},
        {"records 0 and 6 zeroed", test_images::fixture("raw-ntfs-nomap.img"), "MFT record 6: not a FILE record"},
        {"record 6 zeroed", record6Zeroed, "MFT record 6: not a FILE record"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.image.empty()) << "fixture not built";
        SignatureTable table;
        ScanControl control;
        const RawScanOutcome outcome = RunRawScan(requestFor(firstEntry(c.image)), table, control);
        EXPECT_EQ(samplesFound(c.image, outcome), *c.why ? all : deleted);
        if (!*c.why) {
            EXPECT_TRUE(outcome.messages.empty());
            continue;
        }
        ASSERT_EQ(outcome.messages.size(), 1u);
        const ScanMessage& said = outcome.messages.front();
        EXPECT_EQ(said.text.toStdString(),
                  "The free-space map ($Bitmap) of this NTFS volume cannot be read (" + std::string(c.why) +
                      ").\nThe RAW scan searched the whole volume instead, so what it finds includes files that are "
                      "still in use.");
        EXPECT_EQ(said.caption, "Scan Disk");
        EXPECT_FALSE(said.critical);
    }
}

// ntfs-unsized.img: an 8 MiB volume in a 10 MiB partition with a PDF sample at 9 MiB. The sweep
// ends where the volume does: the boot sector's size, never past the partition's end, and the
// partition's when the boot sector gives none.
TEST(RawScanJob, NtfsAreaEndsWhereTheVolumeEnds)
{
    const std::string image = test_images::fixture("ntfs-unsized.img");
    QORVANE_REQUIRE_IMAGE(image, "ntfs-unsized.img");
    constexpr uint64_t kSampleUnit = (9 << 20) / 512;
    struct Case {
        const char* name;
        std::optional<uint64_t> totalSectors; // none: as built (0)
        bool sampleSwept;
    };
    const Case cases[] = {
        {"no sector count", std::nullopt, true},
        {"the count mkntfs wrote, 2 MiB short of the partition", 16383, false},
        {"a count far past the partition", uint64_t{1} << 40, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir work;
        const std::string copy = work.filePath("copy.img").toStdString();
        std::filesystem::copy_file(image, copy);
        if (c.totalSectors) {
            damage::ImagePatcher(copy, 2048 * 512).put(0x28, *c.totalSectors, 8);
        }
        SignatureTable table;
        ScanControl control;
        const RawScanOutcome outcome = RunRawScan(requestFor(firstEntry(copy)), table, control);
        const auto& hits = outcome.session->hits();
        EXPECT_EQ(std::ranges::count(hits, kSampleUnit, &RawHit::startUnit), c.sampleSwept ? 1 : 0) << describe(hits);
        for (const RawHit& hit : hits)
            EXPECT_LE((hit.startUnit * 512) + hit.size, c.sampleSwept ? 20480u * 512 : 16383u * 512);
    }
}
