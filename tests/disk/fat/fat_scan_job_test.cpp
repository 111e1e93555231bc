// Fast and full scans of FAT volumes: the fixture partitions against The Sleuth Kit's listing of
// the same partition, the real DFTT #6 image against its answer key, and the stop rule of the
// FAT walk (a user's stop does not cut it short; shutdown does).
#include "tests/disk/scan/ScanJobTestSupport.h"

#include "disk/partitions/DriveEnumerator.h"
#include "disk/fat/FatVolume.h"
#include "tests/support/SleuthKitListings.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <cstdlib>

namespace {

using namespace scan_test;

// The drive entries of one image, as the drive tree lists them.
class Entries : public DriveSink {
public:
    std::vector<std::pair<QString, PartitionRecord>> list;
    void InsertPartitionItem(const QString& text, const PartitionRecord& r) override { list.push_back({text, r}); }
};

ScanRequest firstEntryOf(const std::string& image, int mode)
{
    setenv("QORVANE_DISK_IMAGES", image.c_str(), 1);
    setenv("QORVANE_OPTICAL_IMAGES", "", 1);
    Entries entries;
    (void)ScanLogicalDrives(entries);
    ScanRequest request;
    if (entries.list.empty())
        return request;
    request.mode = mode;
    request.entryText = entries.list.front().first;
    request.partition = entries.list.front().second;
    request.totalLabel = QStringLiteral("Total files");
    request.deletedLabel = QStringLiteral("Deleted files");
    return request;
}

TEST(FatScanJob, FastScanFindsWhatTheSleuthKitLists)
{
    for (const char* name : {"fat12.img", "fat16.img", "fat32.img"}) {
        SCOPED_TRACE(name);
        const std::string image = test_images::fixture(name);
        QORVANE_REQUIRE_IMAGE(image, name);
        const auto listed = sleuth_kit::deletedFiles(image + ".fls");
        if (listed.empty())
            GTEST_SKIP() << "no listing of The Sleuth Kit beside " << name;
        ScanControl control;
        ScanOutcome outcome = RunFileScan(firstEntryOf(image, scan_mode::Fast), control);
        EXPECT_TRUE(outcome.messages.empty());
        EXPECT_EQ(outcome.reader, ScanReader::Fat);
        ASSERT_TRUE(outcome.fatVolume);
        const auto ours = foundFiles(outcome.root.get());
        EXPECT_EQ(outcome.filesListed, ours.size());
        EXPECT_EQ(outcome.recordsSeen, outcome.fatVolume->entryCount);
        for (const auto& [path, size] : listed) {
            const bool found = std::any_of(ours.begin(), ours.end(), [&](const auto& f) {
                return sleuth_kit::samePath(path, f.first) && f.second.size == size;
            });
            EXPECT_TRUE(found) << path.toStdString() << " (" << size << " bytes) is missing";
        }

        // On FAT the full scan is the fast scan.
        ScanOutcome full = RunFileScan(firstEntryOf(image, scan_mode::Full), control);
        EXPECT_EQ(foundFiles(full.root.get()), ours);
    }
}

TEST(FatScanJob, RealImageDftt6MatchesTheAnswerKey)
{
    const std::string image = test_images::shared("dftt-06-fat-undel/6-fat-undel.dd");
    QORVANE_REQUIRE_IMAGE(image, "DFTT #6");
    ScanControl control;
    ScanOutcome outcome = RunFileScan(firstEntryOf(image, scan_mode::Fast), control);
    // The answer key's files, by size; names from the second letter on (the first is lost).
    const std::vector<std::pair<QString, uint64_t>> key = {
        {"_rag1.dat", 1584}, {"_rag2.dat", 3873}, {"_ing.dat", 780},
        {"_ult1.dat", 3801}, {"_ir1/_ir2/frag3.dat", 2027}, {"_ir1/mult2.dat", 1715},
    };
    const auto ours = foundFiles(outcome.root.get());
    ASSERT_EQ(ours.size(), key.size());
    for (const auto& [path, size] : key) {
        const bool found = std::any_of(ours.begin(), ours.end(), [&](const auto& f) {
            return sleuth_kit::samePath(path, f.first) && f.second.size == size;
        });
        EXPECT_TRUE(found) << path.toStdString();
    }
    EXPECT_EQ(ours.at(QStringLiteral("σIR1\\MULT2.DAT")).sourcePath, "?\\σIR1");
}

TEST(FatScanJob, OnlyShutdownCutsTheWalkShort)
{
    const std::string image = test_images::fixture("fat16.img");
    QORVANE_REQUIRE_IMAGE(image, "fat16.img");
    ScanControl untouched;
    const auto whole = foundFiles(RunFileScan(firstEntryOf(image, scan_mode::Fast), untouched).root.get());

    ScanControl stopped;
    stopped.stop = true;
    stopped.running = false;
    ScanOutcome outcome = RunFileScan(firstEntryOf(image, scan_mode::Fast), stopped);
    EXPECT_EQ(foundFiles(outcome.root.get()), whole);
    EXPECT_FALSE(outcome.stoppedEarly);

    ScanControl closing;
    closing.abandon = true;
    ScanOutcome abandoned = RunFileScan(firstEntryOf(image, scan_mode::Fast), closing);
    EXPECT_TRUE(abandoned.stoppedEarly);
    EXPECT_LT(abandoned.filesListed, whole.size());
}

} // namespace
