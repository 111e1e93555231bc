// A scan followed by a recovery of everything it found, as the Recover command runs them: every
// deleted file of the NTFS fixture volumes (fast and full scan) and of the hostile-name volume
// comes back byte for byte inside the destination; a FAT scan's files come back at their sizes.
#include "disk/recovery/RecoverySource.h"
#include "tests/disk/recovery/RecoveryTestTree.h"
#include "tests/disk/scan/ScanJobTestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <ostream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Recovered keeps the scan result, the recovery counts and the number of files the marking
// reported, so a test can compare what was found against what came back.
struct Recovered {
    ScanOutcome outcome;
    RecoveryStats stats;
    uint64_t files = 0;
};

// Runs the whole chain in order: scan, finish the tree, mark everything, plan into the
// destination, then recover the marked nodes with a callback that always answers true. With no
// root it returns at once, leaving stats and files at their defaults.
Recovered scanAndRecover(const ScanRequest& request, const std::string& destination)
{
    Recovered r;
    ScanControl control;
    r.outcome = RunFileScan(request, control);
    // EXPECT rather than ASSERT, because gtest's ASSERT macros only work in functions returning
    // void; the early return below takes the place of the abort.
    EXPECT_TRUE(r.outcome.root);
    if (!r.outcome.root)
        return r;
    // The tree is finished before any mark is set, the same order the FileMarks test keeps before
    // it reads its counters.
    FinishTree(r.outcome.root.get());
    // The count returned here is what the tests hold stats.recovered against, so every marked file
    // must come back.
    r.files = SetSubtreeMarked(r.outcome.root.get(), true);
    platform::DestinationFolder folder(destination);
    const FoundFileSource source{request.mode, r.outcome.reader, r.outcome.ntfsDrive, r.outcome.fatVolume};
    auto plan = PlanRecovery(source, folder);
    // A missing plan leaves stats at zero, so the caller's count checks fail as well as this one.
    EXPECT_TRUE(plan.has_value());
    if (plan)
        r.stats = RecoverCheckedNodes(*r.outcome.root, plan->copy, plan->rules, [] { return true; });
    return r;
}

// One fixture image file name and the scan mode it is scanned with.
struct Case {
    const char* image;
    int mode;
};

// Any mode other than Full prints as "fast".
const char* modeName(int mode) { return mode == scan_mode::Full ? "full" : "fast"; }

// Readable values and names, so that one image and mode can be chosen with `ctest -R ntfs_4k_img_full`.
void PrintTo(const Case& c, std::ostream* out) { *out << c.image << ' ' << modeName(c.mode); }

std::string caseName(const testing::TestParamInfo<Case>& info)
{
    // gtest parameter names may hold only letters, digits and underscores. For example,
    // "ntfs-4k.img" with Full becomes "ntfs-4k.img_full", then "ntfs_4k_img_full".
    std::string name = std::string(info.param.image) + '_' + modeName(info.param.mode);
    // The cast to unsigned char keeps isalnum defined for bytes above 127.
    std::replace_if(name.begin(), name.end(), [](char ch) { return !std::isalnum(static_cast<unsigned char>(ch)); }, '_');
    return name;
}

class ScanRecover : public testing::TestWithParam<Case> {};

TEST_P(ScanRecover, EveryDeletedNtfsFileComesBackByteForByte)
{
    const std::string image = test_images::fixture(GetParam().image);
    QORVANE_REQUIRE_IMAGE(image, GetParam().image);
    QTemporaryDir out;
    const std::string destination = out.path().toStdString();
    const Recovered r = scanAndRecover(scan_test::requestFor(image, fs_code::Ntfs, 2048, GetParam().mode), destination);
    EXPECT_EQ(r.stats.recovered, r.files);
    EXPECT_EQ(r.stats.notRecovered(), 0u);

    size_t deleted = 0;
    // The manifest lists every entry of the fixture; only deleted regular files are expected back.
    for (const scan_test::ManifestLine& line : scan_test::readManifest(image)) {
        if (!line.deleted || line.kind != "file")
            continue;
        ++deleted;
        SCOPED_TRACE(line.path.toStdString());
        // The reference copies lie flat in "<image>.files" beside the image, found by file name
        // alone, while the recovered copy keeps the manifest's folders. For example, "docs/a.txt"
        // on ntfs-4k.img compares destination/docs/a.txt with ntfs-4k.img.files/a.txt.
        const fs::path original = fs::path(image).parent_path() / (std::string(GetParam().image) + ".files") /
                                  fs::path(line.path.toStdString()).filename();
        EXPECT_TRUE(test_images::readFile(destination + "/" + line.path.toStdString()) ==
                    test_images::readFile(original.string()));
    }
    // Together with the check against r.files, this means the scan found neither fewer nor more
    // files than the manifest's deleted ones.
    EXPECT_EQ(r.stats.recovered, deleted);
}

// Eleven cases, named by caseName; ntfs-512.img is scanned only in fast mode.
INSTANTIATE_TEST_SUITE_P(Volumes, ScanRecover,
                         testing::Values(Case{"ntfs-512.img", scan_mode::Fast}, Case{"ntfs-4k.img", scan_mode::Fast},
                                         Case{"ntfs-64k.img", scan_mode::Fast}, Case{"ntfs-4k.img", scan_mode::Full},
                                         Case{"ntfs-64k.img", scan_mode::Full}, Case{"ntfs-4krec.img", scan_mode::Fast},
                                         Case{"ntfs-4krec.img", scan_mode::Full}, Case{"ntfs-mftlist.img", scan_mode::Fast},
                                         Case{"ntfs-mftlist.img", scan_mode::Full},
                                         Case{"ntfs-mftlist-nr.img", scan_mode::Fast},
                                         Case{"ntfs-mftlist-nr.img", scan_mode::Full}),
                         caseName);

TEST(ScanRecoverHostile, TheVolumesOwnNamesStayInsideTheDestination)
{
    const std::string image = test_images::fixture("hostile-ntfs.img");
    QORVANE_REQUIRE_IMAGE(image, "hostile-ntfs.img");
    QTemporaryDir outer;
    const std::string inner = outer.path().toStdString() + "/dest";
    fs::create_directory(inner);
    // The entry text is a name that climbs upward, and the destination is a folder inside another,
    // so any write that escapes dest lands where it can be seen.
    const Recovered r = scanAndRecover(scan_test::requestFor(image, fs_code::Ntfs, 2048, 0, "/mnt/../.."), inner);
    EXPECT_EQ(r.stats.recovered, 8u);
    EXPECT_EQ(r.stats.notRecovered(), 0u);
    // The outer folder may hold exactly one entry more than dest's tree, so nothing was written
    // beside dest.
    EXPECT_EQ(recovery_test::listTree(outer.path().toStdString()).size(), recovery_test::listTree(inner).size() + 1);
    size_t files = 0;
    // The eight files are counted on disk as well, not only in the recovery counts.
    for (const auto& entry : fs::recursive_directory_iterator(inner))
        files += entry.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, 8u);
}

// The FAT fixture has no reference copies, so the check is that the bytes on disk add up to the
// bytes the recovery reports.
TEST(ScanRecoverFat, EveryFoundFileComesBackAtItsSize)
{
    const std::string image = test_images::fixture("fat32.img");
    QORVANE_REQUIRE_IMAGE(image, "fat32.img");
    QTemporaryDir out;
    const std::string destination = out.path().toStdString();
    const Recovered r = scanAndRecover(scan_test::requestFor(image, fs_code::Fat32, 2048, 0, "FAT32"), destination);
    // Without this, a scan finding nothing would pass every equality below with zeros.
    EXPECT_GT(r.files, 0u);
    EXPECT_EQ(r.stats.recovered, r.files);
    EXPECT_EQ(r.stats.notRecovered(), 0u);
    uint64_t bytes = 0;
    for (const auto& entry : fs::recursive_directory_iterator(destination))
        bytes += entry.is_regular_file() ? entry.file_size() : 0;
    EXPECT_EQ(bytes, r.stats.bytes);
}

// The regular files below `folder`, by file name.
std::map<std::string, std::string> filesBelow(const std::string& folder)
{
    // Keyed by file name: of two files with one name in different folders, only the later one
    // found is kept, which suits callers expecting a single file.
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            files[entry.path().filename().string()] = entry.path().string();
    return files;
}

// A quick re-format leaves the old table's records beyond the new one: a full scan finds the
// deleted files there, places them under their old folder and copies them back byte for byte.
TEST(ScanRecoverReformatted, FullScanBringsBackTheOldTablesFilesUnderTheirFolder)
{
    const std::string image = test_images::fixture("ntfs-reformat.img");
    QORVANE_REQUIRE_IMAGE(image, "ntfs-reformat.img");
    QTemporaryDir out;
    const std::string destination = out.path().toStdString();
    // The entry text becomes the name of the volume's folder in the found tree, which the keys
    // below start with.
    const Recovered r = scanAndRecover(scan_test::requestFor(image, fs_code::Ntfs, 2048, 1, "ntfs-reformat.img #1 (NTFS)"),
                                       destination);
    const auto found = scan_test::foundFiles(r.outcome.root.get());
    const auto manifest = scan_test::readManifest(image);
    // ASSERT so the loop below cannot pass by running zero times.
    ASSERT_EQ(manifest.size(), 3u);
    for (const auto& line : manifest) {
        const QString name = line.path.section(QLatin1Char('/'), -1);
        SCOPED_TRACE(name.toStdString());
        // For example, a manifest path ending in "a.txt" gives the key "ntfs-reformat.img #1
        // (NTFS)\Old\a.txt".
        const QString key = QStringLiteral("ntfs-reformat.img #1 (NTFS)\\Old\\") + name;
        // ASSERT, because found.at below would throw for a missing key.
        ASSERT_TRUE(found.count(key)) << "not under Old";
        EXPECT_EQ(found.at(key).id, line.record);
        EXPECT_EQ(found.at(key).size, line.size);
        EXPECT_EQ(found.at(key).sourcePath, "ntfs-reformat.img #1 (NTFS)\\Old\\");
        // The volume's own folder is not part of the destination path; the folders below it are.
        const std::string recovered = destination + "/Old/" + name.toStdString();
        EXPECT_TRUE(test_images::readFile(recovered) ==
                    test_images::readFile(image + ".files/" + name.toStdString()));
    }
    EXPECT_EQ(r.stats.notRecovered(), 0u);
}

// Volumes made by mkfs.fat without a partition table: the deleted file is found and comes back
// as it was written.
TEST(ScanRecoverFat, WholeDiskVolumesGiveTheirDeletedFileBack)
{
    const std::pair<const char*, int> volumes[] = {
        {"super12.img", fs_code::Fat12}, {"super16.img", fs_code::Fat16}, {"super32.img", fs_code::Fat32}};
    for (const auto& [name, fsCode] : volumes) {
        SCOPED_TRACE(name);
        const std::string image = test_images::fixture(name);
        QORVANE_REQUIRE_IMAGE(image, name);
        QTemporaryDir out;
        const std::string destination = out.path().toStdString();
        // Each image gets its own temporary folder, so the one-file check sees only this volume's
        // output.
        const Recovered r = scanAndRecover(scan_test::requestFor(image, fsCode, 0, 0, name), destination);
        EXPECT_EQ(r.files, 1u);
        EXPECT_EQ(r.stats.recovered, 1u);
        const auto files = filesBelow(destination);
        // ASSERT before files.begin() is dereferenced.
        ASSERT_EQ(files.size(), 1u);
        // The reference for the deleted file is the "<image>.gone" file beside the image.
        EXPECT_TRUE(test_images::readFile(files.begin()->second) == test_images::readFile(image + ".gone"));
    }
}

} // namespace
