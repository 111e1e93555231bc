// The NTFS reader on the built fixture volumes (512-byte, 4 KiB and 64 KiB clusters): every file
// of the manifest is described and read back as the builder wrote it and as icat reads it.
#include "disk/ntfs/CNTFSDrive.h"
#include "tests/disk/ntfs/NtfsOracle.h"
#include "tests/support/TestImages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// The fixture volumes start at sector 2048 of 512 bytes, byte 1 MiB of the image.
constexpr uint64_t kStartSector = 2048;
// Parent record of entries whose path has no folder part.
constexpr uint64_t kRootRecord = 5;

// One line of the image's manifest: the record, its kind, whether it was deleted, its size, its
// path with '/' separators and where the builder's source file lies.
struct Entry {
    uint64_t record = 0;
    std::string kind; // file, dir, stream
    bool deleted = false;
    uint64_t size = 0;
    std::string path;
    std::string original; // relative to the fixtures folder, or "-"
};

// Reads <image>.manifest as tab-separated record, kind, deleted flag, size, path and original. A
// missing file gives an empty list, which SetUp rejects; a line whose record or size field is not
// a number makes stoull throw.
std::vector<Entry> readManifest(const std::string& image)
{
    std::vector<Entry> entries;
    std::ifstream in(image + ".manifest");
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        Entry e;
        std::string deleted, record, size;
        std::getline(fields, record, '\t');
        std::getline(fields, e.kind, '\t');
        std::getline(fields, deleted, '\t');
        std::getline(fields, size, '\t');
        std::getline(fields, e.path, '\t');
        std::getline(fields, e.original, '\t');
        e.record = std::stoull(record);
        e.deleted = deleted == "1";
        e.size = std::stoull(size);
        entries.push_back(e);
    }
    return entries;
}

// With no '/', rfind gives npos and npos + 1 wraps to 0, so the whole path is the name: "a/b"
// gives "b", "b" gives "b".
std::string lastComponent(const std::string& path) { return path.substr(path.rfind('/') + 1); }
std::string parentPath(const std::string& path)
{
    auto slash = path.rfind('/');
    // "a/b/c" gives "a/b"; a top-level "c" gives an empty string, which recordOf maps to the root
    // record.
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::string text(const std::vector<std::byte>& bytes) { return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size()); }

class NtfsFixture : public testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        image = test_images::fixture(GetParam());
        // An empty path means the image was not built; the suite is then skipped rather than
        // failed.
        if (image.empty())
            GTEST_SKIP() << GetParam() << " is not built (needs ntfs-3g-dev for ntfs_tool)";
        entries = readManifest(image);
        ASSERT_FALSE(entries.empty());
        auto device = platform::Device::open(image);
        ASSERT_TRUE(device);
        drive.SetDriveHandle(*device);
        drive.SetStartSector(kStartSector, 512);
        auto opened = drive.Open();
        ASSERT_TRUE(opened) << opened.error().describe();
    }

    // Finds the folder record for a manifest path: empty is the root, a non-folder entry with the
    // same path never matches, and an unknown path records a failure and returns 0.
    uint64_t recordOf(const std::string& path) const
    {
        if (path.empty())
            return kRootRecord;
        for (const Entry& e : entries)
            if (e.path == path && e.kind == "dir")
                return e.record;
        ADD_FAILURE() << "no folder " << path << " in the manifest";
        return 0;
    }

    std::string original(const Entry& e) const
    {
        // The source file sits at e.original relative to the image's own folder.
        return test_images::readFile((std::filesystem::path(image).parent_path() / e.original).string());
    }

    std::string image;
    std::vector<Entry> entries;
    CNTFSDrive drive;
};

TEST_P(NtfsFixture, DescribesEveryDeletedFileAndFolder)
{
    const auto oracleTimes = ntfs_oracle::times(image, kStartSector);
    for (const Entry& e : entries) {
        if (!e.deleted || e.kind == "stream")
            continue;
        SCOPED_TRACE(e.path);
        auto record = drive.ReadMftRecord(e.record);
        ASSERT_TRUE(record) << record.error().describe();
        NTFSFileInfo info;
        // Tag 7 is arbitrary; the check below shows GetFileInfo copies it into info.tag.
        ASSERT_TRUE(drive.GetFileInfo(7, *record, info, false));
        EXPECT_EQ(info.fileName.toStdString(), lastComponent(e.path));
        EXPECT_EQ(info.isDeleted, 1);
        EXPECT_EQ(info.isDirectory, e.kind == "dir" ? 1 : 0);
        EXPECT_EQ(info.parentRecord, recordOf(parentPath(e.path)));
        EXPECT_EQ(info.tag, 7u);
        // Only files are held to the manifest size.
        if (e.kind == "file") {
            EXPECT_EQ(info.dataSize, e.size);
        }
        if (auto t = oracleTimes.find(e.record); t != oracleTimes.end()) {
            EXPECT_EQ(ntfs_oracle::unixSeconds(info.creationTime), t->second.creation);
            EXPECT_EQ(ntfs_oracle::unixSeconds(info.modificationTime), t->second.modification);
            EXPECT_EQ(ntfs_oracle::unixSeconds(info.mftChangeTime), t->second.mftChange);
            EXPECT_EQ(ntfs_oracle::unixSeconds(info.accessTime), t->second.access);
        } else if (ntfs_oracle::available()) {
            ADD_FAILURE() << "fls does not list record " << e.record;
        }
    }
}

TEST_P(NtfsFixture, ReadsDeletedFilesBackByteForByte)
{
    const bool oracle = ntfs_oracle::available();
    for (const Entry& e : entries) {
        if (!e.deleted || e.kind != "file")
            continue;
        SCOPED_TRACE(e.path);
        const std::string expected = original(e);
        ASSERT_EQ(expected.size(), e.size);
        auto record = drive.ReadMftRecord(e.record);
        ASSERT_TRUE(record) << record.error().describe();
        auto data = drive.ReadFileData(*record, 16 << 20);
        ASSERT_TRUE(data) << data.error().describe();
        EXPECT_TRUE(text(*data) == expected);
        std::string streamed;
        size_t chunks = 0;
        auto r = drive.StreamRecordData(e.record, [&](std::span<const std::byte> chunk) -> platform::Result<void> {
            streamed.append(reinterpret_cast<const char*>(chunk.data()), chunk.size());
            ++chunks;
            return {};
        });
        ASSERT_TRUE(r) << r.error().describe();
        EXPECT_TRUE(streamed == expected);
        if (oracle) {
            // A third reader, the external icat, must agree with the original bytes when it is
            // installed.
            EXPECT_TRUE(ntfs_oracle::icat(image, kStartSector, e.record) == expected) << "icat disagrees";
        }
    }
}

TEST_P(NtfsFixture, NamedStreamIsNotTheFileData)
{
    // Stream rows give the record of a file that has a named stream, with the stream's own size
    // and source: the reported size and the bytes read must differ from them, so the reader takes
    // the unnamed stream.
    for (const Entry& e : entries) {
        if (e.kind != "stream")
            continue;
        auto record = drive.ReadMftRecord(e.record);
        ASSERT_TRUE(record);
        NTFSFileInfo info;
        ASSERT_TRUE(drive.GetFileInfo(0, *record, info, false));
        EXPECT_NE(info.dataSize, e.size);
        auto data = drive.ReadFileData(*record, 1 << 20);
        ASSERT_TRUE(data);
        EXPECT_FALSE(text(*data) == original(e));
    }
}

TEST_P(NtfsFixture, FragmentedAndSparseFilesHaveTheirRuns)
{
    // Parses the run list of a manifest path's record with a CMFTRecord set to the drive's volume
    // offset, record size and cluster size; an unknown path records a failure and gives an empty
    // list.
    auto runsOf = [&](const std::string& path) {
        for (const Entry& e : entries)
            if (e.path == path) {
                auto record = drive.ReadMftRecord(e.record);
                EXPECT_TRUE(record);
                CMFTRecord parser;
                EXPECT_TRUE(parser.SetRecordInfo(drive.volumeOffset(), drive.recordSize(), drive.clusterSize()));
                EXPECT_TRUE(parser.LoadRunList(*record, false, false));
                return parser.runList;
            }
        ADD_FAILURE() << path << " not in the manifest";
        return DataRunList{};
    };
    // On 512-byte clusters libntfs-3g keeps each file's clusters together however the writes
    // alternate, so only the larger clusters give a fragmented file.
    if (std::string(GetParam()) != "ntfs-512.img") {
        EXPECT_GE(runsOf("frag.bin").size(), 3u);
    }
    const auto sparse = runsOf("sparse.bin");
    // sparse.bin must keep at least one run with no clusters behind it.
    EXPECT_TRUE(std::any_of(sparse.begin(), sparse.end(), [](const DataRun& r) { return r.sparse; }));
}

TEST_P(NtfsFixture, InUseRecordsAreFilteredUnlessFoldersAreAsked)
{
    for (const Entry& e : entries) {
        if (e.deleted || e.kind == "stream")
            continue;
        SCOPED_TRACE(e.path);
        auto record = drive.ReadMftRecord(e.record);
        ASSERT_TRUE(record);
        NTFSFileInfo info;
        // With false, an in-use record still succeeds but comes back with no name, size 0 and
        // isDeleted 0; with true, folders get their name and files still none.
        ASSERT_TRUE(drive.GetFileInfo(1, *record, info, false));
        EXPECT_EQ(info.isDeleted, 0);
        EXPECT_TRUE(info.fileName.isEmpty());
        EXPECT_EQ(info.dataSize, 0u);
        ASSERT_TRUE(drive.GetFileInfo(1, *record, info, true));
        EXPECT_EQ(info.fileName.toStdString(), e.kind == "dir" ? lastComponent(e.path) : std::string());
    }
}

TEST_P(NtfsFixture, BlockAtVolumeOffsetIsTheSameRecord)
{
    // mkntfs lays the MFT out in one run, so the full scan's blocks line up with record numbers.
    ASSERT_FALSE(drive.mftRuns.empty());
    const uint64_t mftCluster = uint64_t(drive.mftRuns[0].lcn);
    for (const Entry& e : entries) {
        auto byNumber = drive.ReadMftRecord(e.record);
        // Record n sits at n * recordSize bytes from the table's first cluster; ReadRecordAt at
        // that offset must return the same bytes as the lookup by number.
        auto byOffset = drive.ReadRecordAt(mftCluster, e.record * drive.recordSize());
        ASSERT_TRUE(byNumber && byOffset);
        EXPECT_TRUE(*byNumber == *byOffset) << e.path;
    }
}

INSTANTIATE_TEST_SUITE_P(Clusters, NtfsFixture,
                         testing::Values("ntfs-512.img", "ntfs-4k.img", "ntfs-64k.img", "ntfs-4krec.img"),
                         // "ntfs_512" rather than "512": a name of digits alone reads as a row number
                         // and CTest puts the quoted image name in its place.
                         [](const auto& info) {
                             // Drops the 4-character ".img" and turns dashes into underscores:
                             // "ntfs-4krec.img" becomes "ntfs_4krec".
                             std::string name = info.param;
                             name = name.substr(0, name.size() - 4);
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

} // namespace
