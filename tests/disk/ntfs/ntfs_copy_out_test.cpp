// Recovering NTFS files through the same walk and copy-out the Recover command uses: the built
// fixture volumes and DFTT #7 byte for byte, hostile names kept inside the destination, same-name
// files kept apart, and the failures that end a folder's walk.
#include "disk/ntfs/CNTFSDrive.h"
#include "disk/ntfs/NtfsCopyOut.h"
#include "disk/partitions/PartitionRecord.h"
#include "disk/recovery/RecoverySource.h"
#include "tests/disk/recovery/RecoveryTestTree.h"
#include "tests/disk/scan/ScanJobTestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using namespace recovery_test;

// The fixture volumes begin 2048 sectors into their images, and openDrive is given that start; the
// DFTT image below is opened at sector 0 instead.
constexpr uint64_t kFixtureStartSector = 2048;

// One deleted file from a fixture's manifest: `folders` excludes the volume's "NTFS" entry, and
// `original` is the full path of the source file beside the image.
struct ManifestFile {
    uint64_t record = 0;
    uint64_t size = 0;
    QStringList folders;
    QString name;
    std::string original;
};

// The deleted files of a fixture's manifest.
std::vector<ManifestFile> deletedFiles(const std::string& image)
{
    // Only lines of kind "file" that are marked deleted are kept; a path such as "docs/a.txt"
    // splits into folders {"docs"} and name "a.txt", and the original is resolved against the
    // image's own folder.
    std::vector<ManifestFile> files;
    for (const scan_test::ManifestLine& line : scan_test::readManifest(image)) {
        if (line.kind != QLatin1String("file") || !line.deleted)
            continue;
        QStringList parts = line.path.split('/');
        const QString name = parts.takeLast();
        files.push_back({line.record, line.size, parts, name,
                         (fs::path(image).parent_path() / line.original.toStdString()).string()});
    }
    return files;
}

// Plans a copy from source 0 of the drive into `destination` and walks the checked nodes with a
// callback that always returns true; if planning fails, the test is marked failed and empty stats
// come back, so the counts checked later are all zero.
RecoveryStats recoverAll(FileNode& root, const std::shared_ptr<CNTFSDrive>& drive, const std::string& destination)
{
    platform::DestinationFolder folder(destination);
    auto plan = PlanRecovery(FoundFileSource{0, ScanReader::Ntfs, drive, nullptr}, folder);
    EXPECT_TRUE(plan.has_value());
    if (!plan)
        return {};
    return RecoverCheckedNodes(root, plan->copy, plan->rules, [] { return true; });
}

// `folders` must leave out the first tree level, since recovery does not create that level as a
// folder; the DFTT test passes `mid(1)` for this reason.
std::string readAt(const std::string& destination, const QStringList& folders, const QString& name)
{
    fs::path path(destination);
    for (const QString& f : folders)
        path /= f.toStdString();
    return test_images::readFile((path / name.toStdString()).string());
}

// Each TEST_P below runs once per image name. SetUp skips the test when the image was not built,
// and it stops on a volume that opens with no deleted files.
class NtfsCopyOut : public testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        image = test_images::fixture(GetParam());
        if (image.empty())
            GTEST_SKIP() << GetParam() << " is not built (needs ntfs-3g-dev for ntfs_tool)";
        drive = openDrive(image, kFixtureStartSector);
        ASSERT_TRUE(drive);
        files = deletedFiles(image);
        ASSERT_FALSE(files.empty());
        ASSERT_TRUE(out.isValid());
        destination = out.path().toStdString();
    }

    // Looks a file up by name alone, ignoring its folders. On a miss it records a failure and
    // returns the first file, which SetUp has already shown exists.
    const ManifestFile& deleted(const QString& name) const
    {
        for (const ManifestFile& f : files)
            if (f.name == name)
                return f;
        ADD_FAILURE() << "no deleted " << name.toStdString();
        return files.front();
    }
    uint64_t recordOf(const QString& name) const { return deleted(name).record; }

    std::string image;
    std::shared_ptr<CNTFSDrive> drive;
    std::vector<ManifestFile> files;
    QTemporaryDir out;
    std::string destination;
};

TEST_P(NtfsCopyOut, RecoversEveryDeletedFileByteForByteUnderItsFolders)
{
    auto root = newRoot();
    for (const ManifestFile& f : files) {
        // The first level is the volume's entry, as the scan names it; it is not a folder.
        addFile(root.get(), QStringList{"NTFS"} + f.folders, f.name, f.record, f.size);
    }
    const RecoveryStats stats = recoverAll(*root, drive, destination);
    EXPECT_EQ(stats.recovered, files.size());
    EXPECT_EQ(stats.notRecovered(), 0u);
    uint64_t bytes = 0;
    for (const ManifestFile& f : files) {
        SCOPED_TRACE(f.name.toStdString());
        const std::string expected = test_images::readFile(f.original);
        ASSERT_EQ(expected.size(), f.size);
        EXPECT_TRUE(readAt(destination, f.folders, f.name) == expected);
        bytes += f.size;
    }
    // The byte total counts only recovered data, so it must equal the sum of the manifest sizes.
    EXPECT_EQ(stats.bytes, bytes);
    // The volume's entry is a tree level, not a folder, so nothing named "NTFS" may appear in the
    // destination.
    EXPECT_FALSE(fs::exists(fs::path(destination) / "NTFS"));
}

TEST_P(NtfsCopyOut, ReplacesAnOlderFileAndRestoresReadOnly)
{
    const uint64_t record = recordOf("small.txt");
    {
        // A longer file already sits at the target; ending up at 300 bytes shows it was replaced,
        // not overwritten in place.
        std::ofstream old(destination + "/small.txt");
        old << std::string(5000, 'x');
    }
    auto root = newRoot();
    // The first level, "?" here, is dropped whatever its name, so the file lands directly in the
    // destination.
    addFile(root.get(), {"?"}, "small.txt", record, 300)->setAttributes(kNtfsReadOnlyFlag);
    EXPECT_EQ(recoverAll(*root, drive, destination).recovered, 1u);
    EXPECT_EQ(test_images::readFile(destination + "/small.txt").size(), 300u);
    struct stat st {};
    ASSERT_EQ(::stat((destination + "/small.txt").c_str(), &st), 0);
    // With no write bit set for user, group or others, the NTFS read-only flag has come back as a
    // read-only file.
    EXPECT_EQ(st.st_mode & 0222, 0u);

    // The next recovery into the same folder replaces the read-only file too.
    EXPECT_EQ(recoverAll(*root, drive, destination).recovered, 1u);
    EXPECT_EQ(test_images::readFile(destination + "/small.txt").size(), 300u);
}

// A file that fails, whatever the reason, is named with it; the files after it in its folder are
// still recovered.
TEST_P(NtfsCopyOut, AFailedFileIsReportedAndItsSiblingsStillComeBack)
{
    const ManifestFile& big = deleted("big.bin");
    // A folder where the file big.bin must go.
    fs::create_directory(destination + "/big.bin");
    auto root = newRoot();
    // Record 2^40 is 1099511627776, far past the MFT's runs, and the node is given no size.
    addFile(root.get(), {"NTFS"}, "gone.txt", uint64_t{1} << 40);
    // This node points at big.bin's record under another name, so the record no longer matches
    // what the scan listed.
    addFile(root.get(), {"NTFS"}, "renamed.bin", big.record, big.size);
    addFile(root.get(), {"NTFS"}, "big.bin", big.record, big.size);
    for (const char* name : {"frag.bin", "filler.bin"})
        addFile(root.get(), {"NTFS"}, name, deleted(name).record, deleted(name).size);

    const RecoveryStats stats = recoverAll(*root, drive, destination);
    EXPECT_EQ(stats.recovered, 2u);
    EXPECT_EQ(stats.failed, 3u);
    EXPECT_EQ(stats.skipped, 0u);
    ASSERT_EQ(stats.failures.size(), 3u);
    // Failures are listed in walk order, which is the order the nodes were added.
    const std::pair<QString, QString> expected[] = {
        {"gone.txt", "MFT record 1099511627776 lies beyond the MFT's runs"},
        {"renamed.bin", "record reused since the scan"},
        {"big.bin", "a folder of that name is in the way"},
    };
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(stats.failures[i].path, expected[i].first);
        EXPECT_EQ(stats.failures[i].reason, expected[i].second);
    }
    for (const char* name : {"frag.bin", "filler.bin"})
        EXPECT_TRUE(test_images::readFile(destination + "/" + name) == test_images::readFile(deleted(name).original));
    // A failed file leaves no partial output behind.
    EXPECT_FALSE(fs::exists(destination + "/renamed.bin"));
}

TEST_P(NtfsCopyOut, PlantedLinkIsNotFollowed)
{
    QTemporaryDir elsewhere;
    const std::string target = elsewhere.path().toStdString() + "/victim";
    { std::ofstream(target) << "keep me"; }
    // Both links point outside the destination: one stands where a file will be written, the other
    // where a folder will go.
    fs::create_symlink(target, destination + "/small.txt");
    fs::create_directory_symlink(elsewhere.path().toStdString(), destination + "/docs");
    auto root = newRoot();
    addFile(root.get(), {"?"}, "small.txt", recordOf("small.txt"), 300);
    // A node under NTFS/docs would be written through the planted folder link.
    addFile(root.get(), {"NTFS", "docs"}, "small.txt", recordOf("small.txt"), 300); // another top folder: walked on
    const RecoveryStats stats = recoverAll(*root, drive, destination);
    EXPECT_EQ(stats.recovered, 0u);
    EXPECT_EQ(stats.failed, 2u);
    // The link targets keep their bytes: neither link was followed.
    EXPECT_EQ(test_images::readFile(target), "keep me");
}

// Every TEST_P runs against each of these three fixture volumes.
INSTANTIATE_TEST_SUITE_P(Volumes, NtfsCopyOut, testing::Values("ntfs-512.img", "ntfs-4k.img", "ntfs-64k.img"));

// DFTT #7: every deleted file of the answer key, including the one whose parent folder's record
// was reused (the scan puts it under "?"), recovered with its published MD5.
TEST(NtfsCopyOutDftt, RecoversTheAnswerKey)
{
    const std::string image = test_images::shared("dftt-07-ntfs-undel/7-ntfs-undel.dd");
    QORVANE_REQUIRE_IMAGE(image, "The real image dftt-07-ntfs-undel/7-ntfs-undel.dd");
    // Start sector 0: the image holds the volume itself, with no partition table before it.
    auto drive = openDrive(image, 0);
    ASSERT_TRUE(drive);
    struct Expected {
        QStringList folders;
        const char* name;
        uint64_t record;
        const char* md5;
    };
    const Expected key[] = {
        {{"NTFS"}, "frag1.dat", 29, "7a3bc5b763bef201202108f4ba128149"},
        {{"NTFS"}, "frag2.dat", 30, "0e80ab84ef0087e60dfc67b88a1cf13e"},
        {{"NTFS"}, "sing1.dat", 31, "59b20779f69ff9f0ac5fcd2c38835a79"},
        {{"NTFS"}, "mult1.dat", 32, "ffd27bd782bdce67750b6b9ee069d2ef"},
        {{"NTFS", "dir1", "dir2"}, "frag3.dat", 35, "21121699487f3fbbdb9a4b3391b6d3e0"},
        {{"NTFS", "dir1"}, "mult2.dat", 36, "59cf0e9cd107bc1e75afb7374f6e05bb"},
        {{"NTFS"}, "res1.dat", 37, "9036637712b491904cd0bfbdbe648453"},
        {{"?"}, "sing2.dat", 38, "c229626f6a71b167ad7e50c4f2fccdb1"},
    };
    auto root = newRoot();
    for (const Expected& e : key) {
        // The size the scan would have listed: the copy-out checks the record still holds it.
        auto record = drive->ReadMftRecord(e.record);
        NTFSFileInfo info;
        ASSERT_TRUE(record && drive->GetFileInfo(0, *record, info, false));
        addFile(root.get(), e.folders, e.name, e.record, info.dataSize);
    }
    QTemporaryDir out;
    const std::string destination = out.path().toStdString();
    const RecoveryStats stats = recoverAll(*root, drive, destination);
    EXPECT_EQ(stats.recovered, std::size(key));
    for (const Expected& e : key) {
        SCOPED_TRACE(e.name);
        // `mid(1)` drops the first level, so sing2.dat, filed under "?", is read from the top of
        // the destination.
        EXPECT_EQ(md5Of(readAt(destination, e.folders.mid(1), e.name)), e.md5);
    }
}

} // namespace

namespace {

// The names as the volume holds them: the file's and, below the root folder, its folder's.
QStringList namesOnDisk(CNTFSDrive& drive, uint64_t record, uint64_t parent)
{
    // Reads a record and parses it as a folder or a file; on failure, EXPECT records the error and
    // the name read so far is still returned.
    auto describe = [&](uint64_t number, bool folder) {
        auto bytes = drive.ReadMftRecord(number);
        NTFSFileInfo info;
        EXPECT_TRUE(bytes && drive.GetFileInfo(uint32_t(number), *bytes, info, folder));
        return info.fileName;
    };
    QStringList names{"NTFS"};
    // Record 5 is the root folder on NTFS, so a file directly in the root gets no folder name.
    if (parent != 5)
        names << describe(parent, true);
    return names << describe(record, false);
}

// Deleted files named "..", ".", "a/b", "a\b", "CON" and 255 "é" on the volume itself, one of
// them in a deleted folder named "..": all land inside the destination with their bytes.
TEST(NtfsCopyOutHostile, NamesFromTheVolumeStayInsideTheDestination)
{
    const std::string image = test_images::fixture("hostile-ntfs.img");
    QORVANE_REQUIRE_IMAGE(image, "hostile-ntfs.img (needs ntfs-3g-dev for ntfs_tool)");
    auto drive = openDrive(image, kFixtureStartSector);
    ASSERT_TRUE(drive);
    auto root = newRoot();
    // Keyed by content, so eight entries prove the eight originals all differ and let each output
    // be matched to one of them.
    std::map<std::string, std::string> originals; // content -> original path, contents differ
    std::ifstream manifest(image + ".manifest");
    QStringList seen;
    // Each manifest line holds the record, a tab, the parent record, a tab, and the original's
    // path.
    for (std::string record, parent, original; std::getline(manifest, record, '\t') &&
                                                std::getline(manifest, parent, '\t') && std::getline(manifest, original);) {
        QStringList names = namesOnDisk(*drive, std::stoull(record), std::stoull(parent));
        // Names are joined with '|' without the volume entry, so "..|.." is the file ".." inside
        // the folder "..".
        seen << names.mid(1).join('|');
        const QString name = names.takeLast();
        auto bytes = drive->ReadMftRecord(std::stoull(record));
        NTFSFileInfo info;
        ASSERT_TRUE(bytes && drive->GetFileInfo(0, *bytes, info, false));
        addFile(root.get(), names, name, std::stoull(record), info.dataSize);
        originals[test_images::readFile((fs::path(image).parent_path() / original).string())] = original;
    }
    ASSERT_EQ(originals.size(), 8u);
    EXPECT_TRUE(seen.contains("..|..")) << seen.join(", ").toStdString();
    EXPECT_TRUE(seen.contains("a/b"));

    QTemporaryDir outer;
    const std::string inner = outer.path().toStdString() + "/dest";
    fs::create_directory(inner);
    const RecoveryStats stats = recoverAll(*root, drive, inner);
    EXPECT_EQ(stats.recovered, 8u);
    EXPECT_EQ(stats.notRecovered(), 0u);
    // The outer folder holds exactly the inner tree plus "dest" itself, so no name climbed out of
    // the destination.
    EXPECT_EQ(listTree(outer.path().toStdString()).size(), listTree(inner).size() + 1);
    std::set<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(inner)) {
        // 255 "é" take 510 bytes in UTF-8, so that name has to come out shortened to pass this
        // check.
        EXPECT_LE(entry.path().filename().string().size(), 255u);
        if (entry.is_regular_file()) {
            const std::string content = test_images::readFile(entry.path().string());
            EXPECT_TRUE(originals.count(content)) << entry.path();
            found.insert(content);
        }
    }
    // All eight contents turned up, so no file was lost or overwritten by another.
    EXPECT_EQ(found.size(), 8u);
    // The folder ".." comes after the file "..": it takes the next number.
    for (const char* expected : {"_..", "_.", "a_b", "a_b (2)", "CON", "_.. (2)/_..", "_.. (2)/a_b"})
        EXPECT_TRUE(fs::is_regular_file(fs::path(inner) / expected)) << expected;
}

} // namespace
