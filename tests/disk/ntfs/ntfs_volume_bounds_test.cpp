// The NTFS volume ends where its boot sector says, but never past its partition; a sector count of
// 0 takes the partition's. ntfs-unsized.img's 8 MiB volume lies in a 10 MiB partition followed by
// another one; its boot sector's count is patched per case. Whatever the count, a file whose run
// lies in the next partition, and a compressed file claiming 64 MiB of clusters, fail as lying
// outside the volume instead of being "recovered" with other bytes, and the full scan examines
// the blocks up to the volume's end only.
#include "disk/recovery/RecoveryReasons.h"
#include "tests/damage/ImagePatcher.h"
#include "tests/disk/recovery/RecoveryTestTree.h"
#include "tests/disk/scan/ScanJobTestSupport.h"
#include "tests/support/DriveEntries.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

namespace {

namespace fs = std::filesystem;
using namespace recovery_test;

constexpr uint64_t kStartSector = 2048;
constexpr uint64_t kPartitionBytes = 20480 * 512;
constexpr uint64_t kTotalSectorsField = 0x28;

TEST(NtfsVolumeBounds, RunsPastTheVolumeFailAndTheFullScanStopsAtItsEnd)
{
    const std::string image = test_images::fixture("ntfs-unsized.img");
    QORVANE_REQUIRE_IMAGE(image, "ntfs-unsized.img");
    std::map<QString, scan_test::ManifestLine> files;
    for (const auto& line : scan_test::readManifest(image))
        files[line.path] = line;
    ASSERT_EQ(files.size(), 3u);
    const std::string plain =
        test_images::readFile((fs::path(image).parent_path() / files["docs/plain.bin"].original.toStdString()).string());
    ASSERT_EQ(plain.size(), 20000u);
    const std::string icat = image + ".icat/" + std::to_string(files["docs/plain.bin"].record);
    if (fs::exists(icat)) {
        EXPECT_TRUE(test_images::readFile(icat) == plain) << "icat reads other bytes";
    }

    struct Case {
        const char* name;
        std::optional<uint64_t> totalSectors; // none: as built (0)
        uint64_t volumeBytes;
    };
    const Case cases[] = {
        {"no sector count", std::nullopt, kPartitionBytes},
        {"the count mkntfs wrote, 2 MiB short of the partition", 16383, 16383 * 512},
        {"a count far past the partition", uint64_t{1} << 40, kPartitionBytes},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir work;
        const std::string copy = work.filePath("copy.img").toStdString();
        fs::copy_file(image, copy);
        uint64_t tableByte = 0;
        {
            damage::ImagePatcher patcher(copy, kStartSector * 512);
            if (c.totalSectors)
                patcher.put(kTotalSectorsField, *c.totalSectors, 8);
            tableByte = patcher.mftRecord(0);
        }
        const auto entries = test_entries::listDriveEntries(copy);
        ASSERT_FALSE(entries.empty());
        ASSERT_EQ(entries[0].record.fsCode, fs_code::Ntfs);

        for (const int mode : {scan_mode::Fast, scan_mode::Full}) {
            SCOPED_TRACE(mode == scan_mode::Fast ? "fast" : "full");
            ScanRequest request;
            request.mode = mode;
            request.entryText = entries[0].text;
            request.partition = entries[0].record;
            QTemporaryDir destination;
            const scan_test::ScanRecovery run = scan_test::scanAndRecoverAll(request, destination.path().toStdString());
            ASSERT_TRUE(run.readable);
            // The full scan also reads the copy of plain.bin's record at volume byte 8 MiB, when
            // the volume reaches that far.
            const bool slackRecord = mode == scan_mode::Full && c.volumeBytes >= (8 << 20) + 1024;
            std::vector<std::string> left{"docs", "docs/plain.bin"};
            if (slackRecord)
                left.insert(left.begin() + 1, "docs/plain (2).bin");
            EXPECT_EQ(listTree(destination.path().toStdString()), left);
            EXPECT_EQ(run.stats.recovered, slackRecord ? 2u : 1u);
            std::map<QString, QString> failures;
            for (const RecoveryFailure& f : run.stats.failures)
                failures[f.path] = f.reason;
            const std::map<QString, QString> outside{{"comp/claim.bin", kOutsideVolumeReason},
                                                     {"docs/beyond.bin", kOutsideVolumeReason}};
            EXPECT_EQ(failures, outside);
            EXPECT_TRUE(test_images::readFile(destination.filePath("docs/plain.bin").toStdString()) == plain);
            if (mode == scan_mode::Full) {
                EXPECT_EQ(run.outcome.recordsSeen, (c.volumeBytes - tableByte) / 1024);
            }
        }
    }
}

} // namespace
