// Damaged volumes: each row copies a fixture image, breaks one thing in it, and runs everything
// the program does with a drive entry over it. A row passes when the run finishes in time, the
// sanitizers stay quiet, nothing is written outside the destination, no recovered file is larger
// than the image, and the drive entries listed are the ones the row names, where it names them.
#include "tests/damage/DamageExercise.h"
#include "disk/fat/FatVolume.h"
#include "tests/damage/ImagePatcher.h"
#include "tests/disk/scan/ScanJobTestSupport.h"
#include "tests/support/TestImages.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <optional>
#include <string>
#include <thread>

namespace fs = std::filesystem;
using damage::ImagePatcher;

namespace {

// Time allowed for one row's whole exercise before the test program is ended.
constexpr auto kDeadline = std::chrono::seconds(60);

struct Case {
    const char* name;
    const char* image;
    std::function<void(ImagePatcher&)> damage;
    bool intactMustFind = false; // an undamaged row: the exercise must reach files and RAW hits
    // Counted in 512-byte sectors. runCase multiplies by 512, so the default 2048 puts the
    // patcher's offset 0 at byte 1048576 of the image.
    uint64_t volumeSector = 2048; // where the damaged volume starts
    // Left unset, the row does not check the listing at all.
    std::optional<std::vector<damage::ListedEntry>> listed = std::nullopt; // the drive entries the damage must leave
};

// "text @start+count", one line an entry, so that a failing row shows both listings whole.
std::vector<std::string> describe(const std::vector<damage::ListedEntry>& entries)
{
    std::vector<std::string> lines;
    for (const damage::ListedEntry& e : entries)
        lines.push_back(e.text + " @" + std::to_string(e.startSector) + "+" + std::to_string(e.sectorCount));
    return lines;
}

// Runs `work` with a deadline. A hang cannot be interrupted, so it ends the test program with
// the row's name instead of leaving CTest to time out without one.
void runWithDeadline(const char* name, const std::function<void()>& work)
{
    std::packaged_task<void()> task(work);
    auto done = task.get_future();
    // The thread is detached so that a hung exercise never blocks the wait below. The packaged
    // task keeps the future's state alive.
    std::thread(std::move(task)).detach();
    if (done.wait_for(kDeadline) != std::future_status::ready) {
        std::fprintf(stderr, "damaged volume case \"%s\" did not finish within %lld s\n", name,
                     static_cast<long long>(kDeadline.count()));
        std::fflush(stderr);
        // _Exit skips destructors and atexit handlers, which the still-running thread could
        // otherwise race with.
        std::_Exit(1);
    }
    // get rethrows anything work threw, so failures inside the exercise surface in this row.
    done.get();
}

// Only image.img and the out folder may appear in work. Nothing below out may be a symlink, and
// every regular file there must be at most imageBytes long.
void expectBoundedOutput(const fs::path& work, const fs::path& out, uint64_t imageBytes)
{
    for (const auto& item : fs::directory_iterator(work)) {
        EXPECT_TRUE(item.path().filename() == "image.img" || item.path() == out) << "written outside: " << item.path();
    }
    // No out folder means nothing was recovered, which passes.
    if (!fs::exists(out))
        return;
    for (const auto& item : fs::recursive_directory_iterator(out)) {
        EXPECT_FALSE(item.is_symlink()) << item.path();
        if (item.is_regular_file()) {
            EXPECT_LE(item.file_size(), imageBytes) << item.path();
        }
    }
}

void runCase(const Case& c)
{
    SCOPED_TRACE(c.name);
    const std::string source = test_images::fixture(c.image);
    ASSERT_FALSE(source.empty() || !fs::exists(source)) << c.image << " is not built";
    // A folder per process id, so concurrent test processes do not share images. It is removed
    // first to drop a previous run's leftovers.
    const fs::path work = fs::temp_directory_path() / ("qorvane-damage-" + std::to_string(::getpid()));
    fs::remove_all(work);
    fs::create_directories(work);
    const fs::path image = work / "image.img";
    const fs::path out = work / "out";
    fs::copy_file(source, image);
    {
        ImagePatcher patcher(image, c.volumeSector * 512);
        c.damage(patcher);
    }
    // Measured after the damage, because a truncating row shrinks the image.
    const uint64_t imageBytes = fs::file_size(image);
    damage::ExerciseSummary summary;
    runWithDeadline(c.name, [&] { summary = damage::ExerciseImage(image, out); });
    if (c.listed) {
        EXPECT_EQ(describe(summary.entries), describe(*c.listed));
    }
    if (c.intactMustFind) {
        EXPECT_GT(summary.filesFound, 0u) << "the exercise reached no file: it would prove nothing";
        // RAW hits are required only of fixtures whose name starts with "raw".
        if (std::string(c.image).starts_with("raw")) {
            EXPECT_GT(summary.rawHits, 0u) << "the RAW scan found nothing: it would prove nothing";
        }
    }
    // The bound is the larger of the damaged and original sizes. A truncated image must not make
    // an ordinary recovered file fail the check.
    expectBoundedOutput(work, out, std::max<uint64_t>(imageBytes, fs::file_size(source)));
    fs::remove_all(work);
}

void runTable(const std::vector<Case>& cases)
{
    for (const Case& c : cases)
        runCase(c);
}

// A damage step that writes one little-endian value of width bytes at the volume offset off. For
// example, field(13, 0, 1) zeroes one byte at offset 13.
auto field(uint64_t off, uint64_t value, int width)
{
    return [=](ImagePatcher& p) { p.put(off, value, width); };
}

} // namespace

// The exercise itself reaches the files of every intact fixture (else the rows below prove nothing).
TEST(DamagedVolume, IntactImagesAreExercised)
{
    const auto none = [](ImagePatcher&) {};
    runTable({
        {"intact fat12", "fat12.img", none, true},
        {"intact fat32", "fat32.img", none, true},
        {"intact ntfs-4k", "ntfs-4k.img", none, true},
        {"intact ntfs-mftfrag", "ntfs-mftfrag.img", none, true},
        {"intact raw", "raw.img", none, true},
        {"intact raw-ntfs", "raw-ntfs.img", none, true},
    });
}

// The exercise previews through the Preview command's own readers: a FAT file whose first cluster
// no FAT entry can hold, or one past the volume's clusters, fails with the program's error instead
// of reading as empty.
TEST(DamagedVolume, PreviewsOutOfRangeClustersAsTheProgramDoes)
{
    const std::string image = test_images::fixture("fat12.img");
    QORVANE_REQUIRE_IMAGE(image, "fat12.img");
    ScanControl control;
    // A fast scan of the fat12 fixture's volume at sector 2048. It must leave a FAT volume for the
    // preview readers.
    ScanOutcome outcome = RunFileScan(scan_test::requestFor(image, fs_code::Fat12, 2048, scan_mode::Fast), control);
    ASSERT_TRUE(outcome.fatVolume);
    FileNode* file = nullptr;
    // Keeps the last matching node in traversal order: a non-empty file ending in .txt, compared
    // case-insensitively.
    ForEachDescendant(outcome.root.get(), [&](FileNode* node) {
        if (!node->isFolder && node->size > 0 && node->name().endsWith(QStringLiteral(".txt"), Qt::CaseInsensitive))
            file = node;
    });
    ASSERT_NE(file, nullptr) << "no deleted text file: the preview would not read";
    const FoundFileSource source{scan_mode::Fast, outcome.reader, outcome.ntfsDrive, outcome.fatVolume};
    // 2^32 + 2 does not fit any 32-bit entry. clusterLimit() is one past the volume's clusters.
    // Both must fail with InvalidParameter.
    for (const uint64_t cluster : {(uint64_t(1) << 32) + 2, outcome.fatVolume->clusterLimit()}) {
        SCOPED_TRACE(cluster);
        // The file's id is overwritten in place, so the second pass starts from the first pass's
        // edit, not from the scanned value.
        file->id = cluster;
        const preview::PreviewContent content = damage::PreviewFoundFile(source, nullptr, *file);
        EXPECT_EQ(content.kind, preview::PreviewContent::Failed);
        ASSERT_TRUE(content.error);
        EXPECT_EQ(content.error->code, platform::win::InvalidParameter) << content.error->describe();
    }
}

// The partition tables of layout.img (primaries, an extended partition at sector 18432 with four
// logical ones), patched from the disk's first byte. Each row names the drive entries that must
// still be listed: an entry the damage makes unreadable is left out, the others keep their place,
// number and size.
TEST(DamagedPartitionTable, HostileEntriesAndChainsFinish)
{
    // Byte offset of the first extended record: 18432 × 512 = 9437184. Entry k of a table starts
    // at 446 + 16k, with its start at +8 and its size at +12, as the rows use them.
    constexpr uint64_t ebr = 18432 * 512;
    using damage::ListedEntry;
    const ListedEntry ntfs{"image.img #1 (NTFS)", 2048, 8192};
    const ListedEntry fat16{"image.img #2 (FAT16)", 10240, 8192};
    const ListedEntry afterExtended{"image.img #4 (FAT16)", 219136, 8192}; // type byte 0x0C
    const ListedEntry fat12{"image.img #5 (FAT12)", 20480, 8192};
    const ListedEntry logicalFat32{"image.img #7 (FAT32)", 40960, 137216};
    const ListedEntry ext{"image.img #8 (EXT)", 180224, 8192};
    // Rows built here use volume sector 0, so every offset counts from the disk's first byte.
    // intactMustFind stays false.
    const auto disk = [](const char* name, std::function<void(ImagePatcher&)> damage, std::vector<ListedEntry> listed) {
        return Case{name, "layout.img", std::move(damage), false, 0, std::move(listed)};
    };
    // Copies an entry with the size the damaged table claims. For example, sized(fat16,
    // 0xFFFFFF00) keeps start 10240.
    const auto sized = [](ListedEntry e, uint64_t sectorCount) {
        e.sectorCount = sectorCount;
        return e;
    };
    runTable({
        disk("intact", [](ImagePatcher&) {}, {ntfs, fat16, afterExtended, fat12, logicalFat32, ext}),
        disk("primary start and size huge", [](ImagePatcher& p) { p.put(446 + 8, 0xFFFFFFFF, 4); p.put(446 + 12, 0xFFFFFFFF, 4); },
             {fat16, afterExtended, fat12, logicalFat32, ext}),
        // The RAW scan swept the claimed 2 TiB unit by unit past the device's end: hours, not seconds.
        // The entry keeps the table's size; the scans bound it by the device.
        disk("FAT16 primary size reaches past the disk", [](ImagePatcher& p) { p.put(446 + 16 + 12, 0xFFFFFF00, 4); },
             {ntfs, sized(fat16, 0xFFFFFF00), afterExtended, fat12, logicalFat32, ext}),
        disk("NTFS primary size reaches past the disk", [](ImagePatcher& p) { p.put(446 + 12, 0xFFFFFF00, 4); },
             {sized(ntfs, 0xFFFFFF00), fat16, afterExtended, fat12, logicalFat32, ext}),
        disk("primary after the extended entry: size reaches past the disk", [](ImagePatcher& p) { p.put(446 + 48 + 12, 0xFFFFFF00, 4); },
             {ntfs, fat16, sized(afterExtended, 0xFFFFFF00), fat12, logicalFat32, ext}),
        disk("extended chain links to itself", [=](ImagePatcher& p) { p.put(ebr + 446 + 16 + 8, 0, 4); },
             {ntfs, fat16, afterExtended, fat12}),
        disk("extended chain links past the disk", [=](ImagePatcher& p) { p.put(ebr + 446 + 16 + 8, 0xFFFFFFF0, 4); },
             {ntfs, fat16, afterExtended, fat12}),
        disk("logical start huge", [=](ImagePatcher& p) { p.put(ebr + 446 + 8, 0xFFFFFFF0, 4); },
             {ntfs, fat16, afterExtended, logicalFat32, ext}),
        // The partition table read once more as an extended record: its other entries come again
        // as logical ones, and the chain ends at the record already seen.
        disk("extended start at the table itself", [](ImagePatcher& p) { p.put(446 + 32 + 8, 0, 4); },
             {ntfs, fat16, afterExtended, {"image.img #5 (NTFS)", 2048, 8192}, {"image.img #6 (FAT16)", 10240, 8192},
              {"image.img #7 (FAT16)", 219136, 8192}}),
        disk("EBR signature removed", [=](ImagePatcher& p) { p.put(ebr + 510, 0, 2); }, {ntfs, fat16, afterExtended}),
        disk("disk truncated in the extended chain", [](ImagePatcher& p) { p.truncateVolumeAt(20000 * 512); },
             {ntfs, fat16}),
        // "MSDOS" in the OEM name still makes it a whole-disk volume, of the whole image's size.
        {"whole-disk FAT with hostile geometry", "wholefat.img", field(13, 0, 1), false, 0,
         std::vector<ListedEntry>{{"image.img (FAT16)", 0, 32768}}},
    });
}

// Each row overwrites one boot sector field of an otherwise intact volume at the default sector
// 2048.
TEST(DamagedFatVolume, HostileBootSectorFieldsFinish)
{
    runTable({
        {"fat16 bytes per sector 0", "fat16.img", field(11, 0, 2)},
        {"fat16 bytes per sector 1", "fat16.img", field(11, 1, 2)},
        {"fat16 bytes per sector 0xFFFF", "fat16.img", field(11, 0xFFFF, 2)},
        {"fat16 sectors per cluster 0", "fat16.img", field(13, 0, 1)},
        {"fat16 sectors per cluster 0xFF", "fat16.img", field(13, 0xFF, 1)},
        {"fat16 reserved sectors 0", "fat16.img", field(14, 0, 2)},
        {"fat16 reserved sectors 0xFFFF", "fat16.img", field(14, 0xFFFF, 2)},
        {"fat16 FAT count 0", "fat16.img", field(16, 0, 1)},
        {"fat16 FAT count 0xFF", "fat16.img", field(16, 0xFF, 1)},
        {"fat16 root entries 0xFFFF", "fat16.img", field(17, 0xFFFF, 2)},
        {"fat16 total sectors huge", "fat16.img", [](ImagePatcher& p) { p.put(19, 0, 2); p.put(32, 0xFFFFFFFF, 4); }},
        {"fat16 FAT size 0", "fat16.img", field(22, 0, 2)},
        {"fat16 FAT size 0xFFFF", "fat16.img", field(22, 0xFFFF, 2)},
        {"fat12 sectors per cluster 1 of 2", "fat12.img", field(13, 1, 1)},
        {"fat32 FAT size 0xFFFFFFFF", "fat32.img", field(36, 0xFFFFFFFF, 4)},
        {"fat32 root cluster 0", "fat32.img", field(44, 0, 4)},
        {"fat32 root cluster 1", "fat32.img", field(44, 1, 4)},
        {"fat32 root cluster huge", "fat32.img", field(44, 0x0FFFFFFF, 4)},
        {"fat32 total sectors huge", "fat32.img", field(32, 0xFFFFFFFF, 4)},
    });
}

TEST(DamagedFatVolume, BrokenTablesAndFoldersFinish)
{
    // Each row breaks the allocation table, the folders or the file length, and checks only that
    // the run finishes within bounds.
    runTable({
        {"fat16 table all 0xFF", "fat16.img", [](ImagePatcher& p) { p.fill(p.fatOffset(), p.fatBytes(), 0xFF); }},
        {"fat32 table all 0xFF", "fat32.img", [](ImagePatcher& p) { p.fill(p.fatOffset(), 64 * 1024, 0xFF); }},
        {"fat32 table entries point to themselves", "fat32.img",
         [](ImagePatcher& p) { for (uint32_t c = 2; c < 4096; ++c) p.put(p.fatOffset() + 4 * c, c, 4); }},
        {"fat12 table flipped", "fat12.img", [](ImagePatcher& p) { p.flip(p.fatOffset(), p.fatBytes(), 200, 1); }},
        {"fat16 table flipped", "fat16.img", [](ImagePatcher& p) { p.flip(p.fatOffset(), p.fatBytes(), 400, 2); }},
        {"fat16 root folder flipped", "fat16.img", [](ImagePatcher& p) { p.flip(p.rootDirOffset(), 16384, 600, 3); }},
        {"fat32 folder clusters flipped", "fat32.img",
         [](ImagePatcher& p) { p.flip(p.rootDirOffset(), 64 * p.fatClusterBytes(), 1500, 4); }},
        {"fat16 every entry sized 4 GiB", "fat16.img",
         [](ImagePatcher& p) { for (uint64_t e = 0; e < 512; ++e) p.put(p.rootDirOffset() + 32 * e + 28, 0xFFFFFFFF, 4); }},
        {"fat16 deleted files sized 4 GiB", "fat16.img", [](ImagePatcher& p) {
             // Only root entries whose first byte is 0xE5 and whose byte 11 is not 0x0F get the
             // 0xFFFFFFFF size. All other entries stay as they were.
             for (uint64_t e = 0; e < 512; ++e) {
                 const uint64_t at = p.rootDirOffset() + 32 * e;
                 if (p.u8(at) == 0xE5 && p.u8(at + 11) != 0x0F)
                     p.put(at + 28, 0xFFFFFFFF, 4);
             }
         }},
        {"fat32 every root entry a folder at cluster 2", "fat32.img", [](ImagePatcher& p) {
             // The first 64 root entries get byte 11 set to 0x10 and both cluster words pointing
             // at cluster 2, as the row's name states.
             for (uint64_t e = 0; e < 64; ++e) {
                 p.put(p.rootDirOffset() + 32 * e + 11, 0x10, 1);
                 p.put(p.rootDirOffset() + 32 * e + 26, 2, 2);
                 p.put(p.rootDirOffset() + 32 * e + 20, 0, 2);
             }
         }},
        {"fat16 truncated in the data area", "fat16.img", [](ImagePatcher& p) { p.truncateVolumeAt(p.rootDirOffset() + 40000); }},
        {"fat32 truncated in the table", "fat32.img", [](ImagePatcher& p) { p.truncateVolumeAt(p.fatOffset() + 5000); }},
        {"raw fat12 table all 0xFF", "raw.img", [](ImagePatcher& p) { p.fill(p.fatOffset(), p.fatBytes(), 0xFF); }},
        {"raw fat16 table flipped", "raw.img", [](ImagePatcher& p) { p.flip(p.fatOffset(), p.fatBytes(), 500, 9); }, false, 10240},
        {"raw fat16 FAT count 0xFF", "raw.img", field(16, 0xFF, 1), false, 10240},
        {"raw fat16 bytes per sector 4096", "raw.img", field(11, 4096, 2), false, 10240},
        {"raw fat32 FAT size 0xFFFFFFFF", "raw.img", field(36, 0xFFFFFFFF, 4), false, 43008},
        {"raw fat32 FAT size 1", "raw.img", field(36, 1, 4), false, 43008},
        {"raw fat32 table all 0", "raw.img", [](ImagePatcher& p) { p.fill(p.fatOffset(), 64 * 1024, 0); }, false, 43008},
        {"raw fat32 truncated in the data", "raw.img", [](ImagePatcher& p) { p.truncateVolumeAt(p.rootDirOffset() + 3000000); }, false, 43008},
    });
}

// NTFS boot sector fields, one per row. 0xE0, 0x80 and 0xFF are bytes with the top bit set.
TEST(DamagedNtfsVolume, HostileBootSectorFieldsFinish)
{
    runTable({
        {"ntfs bytes per sector 0", "ntfs-4k.img", field(11, 0, 2)},
        {"ntfs bytes per sector 1", "ntfs-4k.img", field(11, 1, 2)},
        {"ntfs bytes per sector 0xFFFF", "ntfs-4k.img", field(11, 0xFFFF, 2)},
        {"ntfs sectors per cluster 0", "ntfs-4k.img", field(13, 0, 1)},
        {"ntfs sectors per cluster 0xE0", "ntfs-4k.img", field(13, 0xE0, 1)},
        {"ntfs sectors per cluster 0xFF", "ntfs-4k.img", field(13, 0xFF, 1)},
        {"ntfs total sectors 0", "ntfs-4k.img", field(40, 0, 8)},
        {"ntfs total sectors huge", "ntfs-4k.img", field(40, 0x7FFFFFFFFFFFFFFF, 8)},
        {"ntfs MFT cluster 0", "ntfs-4k.img", field(48, 0, 8)},
        {"ntfs MFT cluster huge", "ntfs-4k.img", field(48, 0x00FFFFFFFFFFFFFF, 8)},
        {"ntfs MFT cluster max", "ntfs-4k.img", field(48, 0xFFFFFFFFFFFFFFFF, 8)},
        {"ntfs clusters per record 0", "ntfs-4k.img", field(64, 0, 1)},
        {"ntfs clusters per record 0x7F", "ntfs-4k.img", field(64, 0x7F, 1)},
        {"ntfs clusters per record 0x80", "ntfs-4k.img", field(64, 0x80, 1)},
        {"ntfs 64k sectors per cluster 0xF0", "ntfs-64k.img", field(13, 0xF0, 1)},
    });
}

namespace {

// Applies `edit` to the run list of record N's unnamed-or-first $DATA attribute.
auto dataRuns(uint64_t record, std::function<void(ImagePatcher&, uint64_t)> edit)
{
    // The run list is located when the damage is applied, in the still-intact record. The row
    // fails at once if that record has none.
    return [=](ImagePatcher& p) {
        const uint64_t runs = p.runList(record, 0x80);
        ASSERT_NE(runs, 0u) << "record " << record << " has no run list";
        edit(p, runs);
    };
}

auto everyFileRecord(std::function<void(ImagePatcher&, uint64_t record)> edit)
{
    // Records 0 to 95. Each edit decides by n which records it changes, and most spare records
    // below 16.
    return [=](ImagePatcher& p) {
        for (uint64_t n = 0; n < 96; ++n)
            edit(p, n);
    };
}

void setParent(ImagePatcher& p, uint64_t n, uint64_t parent)
{
    // Records that do not start with this signature are left alone. Every other record gets its
    // name attribute's parent reference rewritten.
    if (p.u32(p.mftRecord(n)) != 0x454C4946) // "FILE"
        return;
    // The value is the parent record number in the low 48 bits, with 1 in the bits above. For
    // example, parent 17 becomes 0x1000000000011.
    if (const uint64_t name = p.attribute(n, 0x30))
        p.put(name + p.u16(name + 0x14), parent | (uint64_t(1) << 48), 8);
}

} // namespace

// Each row rewrites the MFT's own records or every file record, then expects the exercise to
// finish within the deadline and bounds.
TEST(DamagedNtfsVolume, BrokenMftRecordsFinish)
{
    runTable({
        {"$MFT run header 0xFF", "ntfs-4k.img", dataRuns(0, [](ImagePatcher& p, uint64_t r) { p.put(r, 0xFF, 1); })},
        {"$MFT run length huge", "ntfs-4k.img", dataRuns(0, [](ImagePatcher& p, uint64_t r) {
             // Header 0x48 means 8 length bytes and 4 offset bytes, as dataCluster decodes them.
             // The length becomes 0x7FFFFFFFFFFFFFFF clusters.
             p.put(r, 0x48, 1); p.put(r + 1, 0x7FFFFFFFFFFFFFFF, 8); })},
        {"$MFT run length zero", "ntfs-4k.img", dataRuns(0, [](ImagePatcher& p, uint64_t r) {
             // Zeroes as many length bytes as the header's low nibble declares, so the first run
             // has length 0.
             p.put(r + 1, 0, p.u8(r) & 0x0F); })},
        {"$MFT runs never end", "ntfs-mftfrag.img", dataRuns(0, [](ImagePatcher& p, uint64_t r) { p.fill(r, 200, 0x11); })},
        // A sparse run takes no clusters, so no cut to the volume's cluster count bounds it: the
        // sweep went through a terabyte of zeros.
        {"$MFT one sparse run of 1 TiB", "ntfs-4k.img", [](ImagePatcher& p) {
             // Header 0x04 means 4 length bytes and no offset, a run without clusters. 2^28
             // clusters of 4 KiB make 2^40 bytes, the value written into both size fields.
             const uint64_t a = p.attribute(0, 0x80), r = p.runList(0, 0x80);
             p.put(r, 0x04, 1); p.put(r + 1, uint64_t(1) << 28, 4); p.put(r + 5, 0, 1);
             p.put(a + 0x28, uint64_t(1) << 40, 8); p.put(a + 0x30, uint64_t(1) << 40, 8); }},
        {"$MFT runs end in a sparse 64 GiB", "ntfs-4k.img", [](ImagePatcher& p) {
             const uint64_t a = p.attribute(0, 0x80), r = p.runList(0, 0x80);
             // 0x11 means the first run takes 3 bytes, so r + 3 is the second run's header.
             ASSERT_EQ(p.u8(r), 0x11) << "the table's first run no longer fits in 3 bytes";
             // Header 0x03 adds a sparse run of 2^24 clusters, 64 GiB at 4 KiB (2^36). The zero at
             // r + 7 ends the list.
             p.put(r + 3, 0x03, 1); p.put(r + 4, uint64_t(1) << 24, 3); p.put(r + 7, 0, 1);
             p.put(a + 0x28, uint64_t(1) << 36, 8); p.put(a + 0x30, uint64_t(1) << 36, 8); }},
        {"$MFT data size huge", "ntfs-4k.img", [](ImagePatcher& p) {
             const uint64_t a = p.attribute(0, 0x80); p.put(a + 0x30, 0x7FFFFFFFFFFFFFFF, 8); p.put(a + 0x28, 0x7FFFFFFFFFFFFFFF, 8); }},
        {"$MFT fix-up count huge", "ntfs-4k.img", [](ImagePatcher& p) { p.put(p.mftRecord(0) + 6, 0xFFFF, 2); }},
        {"$Bitmap runs beyond the volume", "ntfs-4k.img", dataRuns(6, [](ImagePatcher& p, uint64_t r) {
             // Header 0x44 means 4 length bytes and 4 offset bytes. A run 0x7FFFFFFF clusters long
             // then starts at cluster 0x7FFFFFFF, and r + 9 ends the list.
             p.put(r, 0x44, 1); p.put(r + 1, 0x7FFFFFFF, 4); p.put(r + 5, 0x7FFFFFFF, 4); p.put(r + 9, 0, 1); })},
        {"raw-ntfs $Bitmap runs beyond the volume", "raw-ntfs.img", dataRuns(6, [](ImagePatcher& p, uint64_t r) {
             p.put(r, 0x44, 1); p.put(r + 1, 0x7FFFFFFF, 4); p.put(r + 5, 0x7FFFFFFF, 4); p.put(r + 9, 0, 1); })},
        {"raw-ntfs $Bitmap run length zero", "raw-ntfs.img", dataRuns(6, [](ImagePatcher& p, uint64_t r) {
             p.put(r + 1, 0, p.u8(r) & 0x0F); })},
        {"raw-ntfs $Bitmap data size huge", "raw-ntfs.img", [](ImagePatcher& p) {
             const uint64_t a = p.attribute(6, 0x80); p.put(a + 0x30, 0x7FFFFFFFFFFFFFFF, 8); p.put(a + 0x28, 0x7FFFFFFFFFFFFFFF, 8); }},
        {"raw-ntfs $Bitmap record flipped", "raw-ntfs.img", [](ImagePatcher& p) { p.flip(p.mftRecord(6), 1024, 200, 8); }},
        {"$Bitmap run header 0xFF", "ntfs-512.img", dataRuns(6, [](ImagePatcher& p, uint64_t r) { p.put(r, 0xFF, 1); })},
        {"fix-up offsets and counts hostile", "ntfs-4k.img", everyFileRecord([](ImagePatcher& p, uint64_t n) {
             // Odd records get 0xFFFF at +4 and even ones 0x3F0. Records not divisible by 3 get
             // 0xFFFF at +6, the others 0.
             p.put(p.mftRecord(n) + 4, n % 2 ? 0xFFFF : 0x3F0, 2); p.put(p.mftRecord(n) + 6, n % 3 ? 0xFFFF : 0, 2); })},
        {"first attribute offset past the record", "ntfs-4k.img", everyFileRecord([](ImagePatcher& p, uint64_t n) {
             // 0x3FC to 0x3FF leaves fewer than 8 bytes before the record's 1024-byte end. Record
             // 0 keeps its offset so the table can still be reached.
             if (n > 0) p.put(p.mftRecord(n) + 0x14, 0x3FC + n % 4, 2); })},
        {"attribute lengths 0 and huge", "ntfs-512.img", everyFileRecord([](ImagePatcher& p, uint64_t n) {
             const uint64_t a = p.attribute(n, n % 2 ? 0x30 : 0x80);
             // Odd records change their 0x30 attribute and even ones their 0x80 attribute. n mod 4
             // of 0 or 1 sets the length to 0, and 2 or 3 sets it to 0xFFFFFFF0.
             if (a && n > 0) p.put(a + 4, n % 4 < 2 ? 0 : 0xFFFFFFF0, 4); })},
        {"resident value past the attribute", "ntfs-512.img", everyFileRecord([](ImagePatcher& p, uint64_t n) {
             const uint64_t a = p.attribute(n, 0x30);
             if (a && n > 0) { p.put(a + 0x10, 0xFFFFFF00, 4); p.put(a + 0x14, 0xFFF0, 2); } })},
        {"file name length past the attribute", "ntfs-512.img", everyFileRecord([](ImagePatcher& p, uint64_t n) {
             const uint64_t a = p.attribute(n, 0x30);
             if (a && n > 0) p.put(a + p.u16(a + 0x14) + 0x40, 0xFF, 1); })},
        {"file data sizes huge", "ntfs-4k.img", everyFileRecord([](ImagePatcher& p, uint64_t n) {
             // Only records 16 and up. Attributes with a non-zero byte at +8, the case runList
             // also tests, get both size fields. The others get 0xFFFFFFF0 at +0x10.
             const uint64_t a = n >= 16 ? p.attribute(n, 0x80) : 0;
             if (a && p.u8(a + 8)) { p.put(a + 0x30, 0x7FFFFFFFFFFF, 8); p.put(a + 0x28, 0x7FFFFFFFFFFF, 8); }
             else if (a) p.put(a + 0x10, 0xFFFFFFF0, 4); })},
        {"file runs far beyond the volume", "ntfs-512.img", everyFileRecord([](ImagePatcher& p, uint64_t n) {
             if (const uint64_t r = n >= 16 ? p.runList(n, 0x80) : 0) {
                 // Header 0x41 means one length byte (0x40, so 64 clusters) and 4 offset bytes
                 // (0x7FFFFFF0). r + 6 ends the list.
                 p.put(r, 0x41, 1); p.put(r + 1, 0x40, 1); p.put(r + 2, 0x7FFFFFF0, 4); p.put(r + 6, 0, 1); } })},
        {"parents refer to themselves", "ntfs-4k.img", everyFileRecord([](ImagePatcher& p, uint64_t n) {
             // Each record from 16 up names itself as its parent.
             if (n >= 16) setParent(p, n, n); })},
        {"parents form two-record loops", "ntfs-512.img", everyFileRecord([](ImagePatcher& p, uint64_t n) {
             // n ^ 1 pairs neighbours, so 16 and 17, then 18 and 19, name each other.
             if (n >= 16) setParent(p, n, n ^ 1); })},
        {"parents form one long chain", "ntfs-64k.img", everyFileRecord([](ImagePatcher& p, uint64_t n) {
             // 16 points to 17, and so on up to 95, which points to 96, a record this edit never
             // touches.
             if (n >= 16) setParent(p, n, n + 1); })},
        {"parents beyond the table", "ntfs-4k.img", everyFileRecord([](ImagePatcher& p, uint64_t n) {
             // Each record gets a different parent near 0xFFFFFFFFFFFF. For example, record 16
             // points to 0xFFFFFFFFFFEF.
             if (n >= 16) setParent(p, n, 0xFFFFFFFFFFFFull - n); })},
        {"data runs of every file flipped", "ntfs-mftfrag.img", everyFileRecord([](ImagePatcher& p, uint64_t n) {
             // Three bytes flipped within each run list's first 8 bytes. The record number is the
             // seed, so the row repeats exactly.
             if (const uint64_t r = n >= 16 ? p.runList(n, 0x80) : 0) p.flip(r, 8, 3, uint32_t(n)); })},
        {"MFT records flipped (seed 5)", "ntfs-4k.img", [](ImagePatcher& p) { p.flip(p.mftRecord(0), 96 * 1024, 3000, 5); }},
        {"MFT records flipped (seed 6)", "ntfs-64k.img", [](ImagePatcher& p) { p.flip(p.mftRecord(0), 96 * 1024, 3000, 6); }},
        {"ntfs truncated in the MFT", "ntfs-4k.img", [](ImagePatcher& p) { p.truncateVolumeAt(p.mftRecord(40) + 100); }},
        {"ntfs truncated mid-volume", "ntfs-512.img", [](ImagePatcher& p) { p.truncateVolumeAt(2 * 1024 * 1024 + 7); }},
    });
}

// A longer randomized run, not part of CI: `damage_tests --gtest_also_run_disabled_tests
// --gtest_filter='*Soak*'`, with QORVANE_DAMAGE_SEEDS rounds (default 50). Each round flips seeded
// bytes in one structure of one image; a row that fails names its seed, to be kept as a table row.
TEST(DamagedVolume, DISABLED_RandomizedSoak)
{
    const char* seedsText = std::getenv("QORVANE_DAMAGE_SEEDS");
    // Unset means 50 rounds. Text that does not parse as a number gives 0, and no rounds run.
    const uint32_t seeds = seedsText ? static_cast<uint32_t>(std::strtoul(seedsText, nullptr, 10)) : 50;
    const std::vector<std::pair<const char*, std::function<void(ImagePatcher&, uint32_t)>>> targets = {
        {"fat12.img", [](ImagePatcher& p, uint32_t s) { p.flip(0, p.rootDirOffset() + 8192, 300, s); }},
        {"fat16.img", [](ImagePatcher& p, uint32_t s) { p.flip(p.rootDirOffset(), 65536, 800, s); }},
        {"fat32.img", [](ImagePatcher& p, uint32_t s) { p.flip(0, 512, 6, s); p.flip(p.rootDirOffset(), 1 << 18, 800, s); }},
        {"ntfs-4k.img", [](ImagePatcher& p, uint32_t s) { p.flip(p.mftRecord(0), 96 * 1024, 1500, s); }},
        {"ntfs-64k.img", [](ImagePatcher& p, uint32_t s) { p.flip(0, 512, 4, s); p.flip(p.mftRecord(0), 96 * 1024, 800, s); }},
        {"ntfs-mftfrag.img", [](ImagePatcher& p, uint32_t s) { p.flip(p.mftRecord(0), 64 * 1024, 600, s); }},
        {"raw-ntfs.img", [](ImagePatcher& p, uint32_t s) { p.flip(p.mftRecord(0), 32 * 1024, 400, s); }},
    };
    // Every seed runs every target, so the default makes 50 × 7 = 350 cases.
    for (uint32_t seed = 1; seed <= seeds; ++seed) {
        for (const auto& [image, damage] : targets) {
            const std::string name = std::string(image) + " seed " + std::to_string(seed);
            // name outlives this runCase call. The lambda captures damage and seed by reference,
            // and only runCase's own duration needs them.
            runCase({name.c_str(), image, [&](ImagePatcher& p) { damage(p, seed); }});
        }
    }
}
