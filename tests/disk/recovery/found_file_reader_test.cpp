// The choice of reader for a scan's found files, after real scans: the reader the scan used on the
// volume, whatever code its entry carries, and never a reader another scan left open.
#include "disk/recovery/FoundFileReader.h"
#include "tests/disk/scan/ScanJobTestSupport.h"

#include <gtest/gtest.h>

namespace {

ScanOutcome scan(const std::string& image, int32_t fsCode, uint64_t startSector, int mode)
{
    ScanControl control;
    return RunFileScan(scan_test::requestFor(image, fsCode, startSector, mode), control);
}

TEST(FoundFileReader, FollowsTheReaderTheScanUsed)
{
    struct Case {
        const char* what;
        const char* image;
        uint64_t startSector;
        int32_t fsCode;
        int mode;
        FoundFileReader expected;
    };
    const Case cases[] = {
        {"NTFS, fast scan", "ntfs-4k.img", 2048, fs_code::Ntfs, scan_mode::Fast, FoundFileReader::Ntfs},
        {"NTFS, full scan", "ntfs-4k.img", 2048, fs_code::Ntfs, scan_mode::Full, FoundFileReader::Ntfs},
        // The scan read the volume as NTFS: its files are NTFS files, whatever the entry is called.
        {"NTFS volume in an entry called HFS", "ntfs-4k.img", 2048, fs_code::Hfs, scan_mode::Fast,
         FoundFileReader::Ntfs},
        {"FAT16", "fat16.img", 2048, fs_code::Fat16, scan_mode::Fast, FoundFileReader::Fat},
        {"FAT32, full scan", "fat32.img", 2048, fs_code::Fat32, scan_mode::Full, FoundFileReader::Fat},
        {"an EXT partition the NTFS reader refused", "layout.img", 180224, fs_code::Ext, scan_mode::Fast,
         FoundFileReader::None},
        {"a FAT boot sector no driver mounts", "fat-noreserved.img", 2048, fs_code::Fat16, scan_mode::Fast,
         FoundFileReader::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string image = test_images::fixture(c.image);
        QORVANE_REQUIRE_IMAGE(image, c.image);
        const ScanOutcome outcome = scan(image, c.fsCode, c.startSector, c.mode);
        EXPECT_EQ(ChooseFileReader({c.mode, outcome.reader, outcome.ntfsDrive, outcome.fatVolume}), c.expected);
    }

    // The main window keeps the last reader of each kind open, but the files shown are the last
    // scan's: another scan's reader never reads them.
    const ScanOutcome ntfs = scan(test_images::fixture("ntfs-4k.img"), fs_code::Ntfs, 2048, scan_mode::Fast);
    const ScanOutcome fat = scan(test_images::fixture("fat16.img"), fs_code::Fat16, 2048, scan_mode::Fast);
    ASSERT_TRUE(ntfs.ntfsDrive && fat.fatVolume);
    EXPECT_EQ(ChooseFileReader({scan_mode::Fast, ScanReader::Ntfs, nullptr, fat.fatVolume}), FoundFileReader::None);
    EXPECT_EQ(ChooseFileReader({scan_mode::Fast, ScanReader::Fat, ntfs.ntfsDrive, nullptr}), FoundFileReader::None);
    EXPECT_EQ(ChooseFileReader({scan_mode::Full, ScanReader::None, ntfs.ntfsDrive, fat.fatVolume}),
              FoundFileReader::None);
    // After a RAW scan its hits are the files shown, whatever readers earlier scans left.
    EXPECT_EQ(ChooseFileReader({scan_mode::Raw, ScanReader::Ntfs, ntfs.ntfsDrive, fat.fatVolume}),
              FoundFileReader::RawHits);
}

} // namespace
