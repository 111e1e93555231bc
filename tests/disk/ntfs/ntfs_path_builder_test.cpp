// Folder paths of deleted NTFS files rebuilt from parent references, over a table of folder
// records: the root (and deleted folders that only carry its name), the "?" folder, the skip list,
// loops, depth, read failures, the caches, and references whose sequence number no longer names
// the folder record.
#include "disk/ntfs/NtfsPathBuilder.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

class TableLookup : public NtfsParentLookup {
public:
    std::map<uint64_t, NtfsParentFolder> folders;
    std::set<uint64_t> unreadable;
    std::map<uint64_t, int> calls;

    platform::Result<NtfsParentFolder> describeFolder(uint64_t record) override
    {
        ++calls[record];
        if (unreadable.count(record))
            return platform::fail(platform::Error::fromErrno(EIO, "record " + std::to_string(record)));
        auto it = folders.find(record);
        return it == folders.end() ? NtfsParentFolder{} : it->second; // rejected: an empty answer
    }
};

// A folder record in use whose sequence number, and its parent's, is 1.
NtfsParentFolder live(const QString& name, uint64_t parent) { return {name, {parent, 1}, 1, true}; }

TableLookup volumeWithUsersAnn()
{
    TableLookup t;
    t.folders[5] = live(".", 5);
    t.folders[30] = live("Users", 5);
    t.folders[40] = live("Ann", 30);
    t.folders[41] = {}; // a parent record that now holds a file: no folder answer
    // Deleted folders (freed once: sequence 2) whose names were damaged to the root's.
    t.folders[50] = {".", {30, 1}, 2, false};
    t.folders[51] = live("sub", 50);
    t.folders[52] = {".", {52, 1}, 2, false}; // its own parent, as the root is
    t.folders[60] = live("Opera", 40);
    t.folders[61] = live("cache", 60);
    t.folders[70] = live("Orphan", 0); // a folder whose own parent reference is 0
    t.folders[80] = live("a", 81);
    t.folders[81] = live("b", 80);
    t.folders[90] = live("Firefox", 5);
    t.folders[91] = live("Temporary Internet Files", 5);
    t.folders[92] = live("opera", 5); // the skip list is case-sensitive
    return t;
}

TEST(NtfsPathBuilder, RebuildsPathsAsTheScanShowsThem)
{
    struct Case {
        const char* name;
        QString entry;
        uint64_t parent;
        QStringList components;
        QString folderPath;
        bool skip;
    };
    const Case cases[] = {
        {"file in the root folder", "D:\\", 5, {"D:\\"}, "D:\\", false},
        {"drive-letter entry", "D:\\", 40, {"D:\\", "Users", "Ann"}, "D:\\Users\\Ann\\", false},
        {"type-name entry gets a separator", "NTFS", 40, {"NTFS", "Users", "Ann"}, "NTFS\\Users\\Ann\\", false},
        {"mount-point entry gets a separator", "/mnt/data", 30, {"/mnt/data", "Users"}, "/mnt/data\\Users\\", false},
        {"parent now holds a file", "D:\\", 41, {"?"}, "?\\", false},
        {"parent record unknown (rejected)", "D:\\", 12345, {"?"}, "?\\", false},
        {"chain ends at a parent reference 0", "D:\\", 70, {"?"}, "?\\", false},
        {"deleted folder named \".\"", "D:\\", 50, {"?"}, "?\\", false},
        {"below a deleted folder named \".\"", "D:\\", 51, {"?", "sub"}, "?\\sub\\", false},
        {"deleted folder named \".\", its own parent", "D:\\", 52, {"?"}, "?\\", false},
        {"loop between two folders", "D:\\", 80, {"?", "b", "a"}, "?\\b\\a\\", false},
        {"below a skipped folder", "D:\\", 61, {"D:\\", "Users", "Ann", "Opera", "cache"},
         "D:\\Users\\Ann\\Opera\\cache\\", true},
        {"Firefox", "D:\\", 90, {"D:\\", "Firefox"}, "D:\\Firefox\\", true},
        {"Temporary Internet Files", "D:\\", 91, {"D:\\", "Temporary Internet Files"},
         "D:\\Temporary Internet Files\\", true},
        {"skip list is case-sensitive", "D:\\", 92, {"D:\\", "opera"}, "D:\\opera\\", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TableLookup table = volumeWithUsersAnn();
        NtfsPathBuilder builder(table, c.entry);
        auto path = builder.rebuild({c.parent, 1});
        ASSERT_TRUE(path.has_value());
        EXPECT_EQ((*path)->components, c.components);
        EXPECT_EQ((*path)->folderPath, c.folderPath);
        EXPECT_EQ((*path)->skip, c.skip);
    }
}

TEST(NtfsPathBuilder, OverlongChainGoesUnderUnknownFolder)
{
    TableLookup table;
    table.folders[5] = live(".", 5);
    const uint64_t depth = NtfsPathBuilder::kMaxDepth + 10;
    for (uint64_t r = 100; r < 100 + depth; ++r)
        table.folders[r] = live(QString("f%1").arg(r), r == 100 ? 5 : r - 1);
    NtfsPathBuilder builder(table, "D:\\");
    auto path = builder.rebuild({100 + depth - 1, 1});
    ASSERT_TRUE(path.has_value());
    EXPECT_EQ((*path)->components.front(), "?");
    EXPECT_EQ(static_cast<size_t>((*path)->components.size()), NtfsPathBuilder::kMaxDepth + 1);

    // A chain just under the cap still reaches the root.
    auto shorter = builder.rebuild({100 + NtfsPathBuilder::kMaxDepth - 2, 1});
    ASSERT_TRUE(shorter.has_value());
    EXPECT_EQ((*shorter)->components.front(), "D:\\");
}

TEST(NtfsPathBuilder, UnreadableParentIsAnError)
{
    TableLookup table = volumeWithUsersAnn();
    table.unreadable.insert(30);
    NtfsPathBuilder builder(table, "D:\\");
    EXPECT_FALSE(builder.rebuild({40, 1}).has_value());
    EXPECT_TRUE(builder.rebuild({5, 1}).has_value());
}

TEST(NtfsPathBuilder, ReadsEachFolderOncePerScan)
{
    TableLookup table = volumeWithUsersAnn();
    NtfsPathBuilder builder(table, "D:\\");
    auto first = builder.rebuild({40, 1});
    auto again = builder.rebuild({40, 1});
    auto sibling = builder.rebuild({61, 1});
    ASSERT_TRUE(first && again && sibling);
    EXPECT_EQ(first->get(), again->get());
    for (uint64_t r : {5, 30, 40, 60, 61})
        EXPECT_EQ(table.calls[r], 1) << "record " << r;
}

// NTFS raises a record's sequence number when it frees the record: a reference names its record
// while the numbers are equal, or while the record is free and one ahead.
TEST(NtfsParentReference, MatchesItsRecordBySequenceNumber)
{
    struct Case {
        const char* name;
        uint16_t referenceSequence;
        uint16_t recordSequence;
        bool recordInUse;
        bool matches;
    };
    const Case cases[] = {
        {"live folder", 3, 3, true, true},
        {"deleted folder whose number was not raised", 3, 3, false, true},
        {"deleted folder, raised when freed", 3, 4, false, true},
        {"reused by something new", 3, 4, true, false},
        {"freed, reused and freed again", 3, 5, false, false},
        {"record older than the reference", 4, 3, false, false},
        {"raised past 0xFFFF to 1", 0xFFFF, 1, false, true},
        {"0 is never a raised number", 0xFFFF, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const NtfsParentFolder folder{"f", {5, 5}, c.recordSequence, c.recordInUse};
        EXPECT_EQ(NtfsParentMatches({64, c.referenceSequence}, folder), c.matches);
    }
}

// Folder Secret (64) was deleted and its record reused by Public; Proj (65) likewise by Other,
// whose deleted folder sub (67) kept its reference to Proj; Old (69) was deleted and not reused.
TEST(NtfsPathBuilder, ReusedParentRecordIsAnUnknownFolder)
{
    TableLookup table;
    table.folders[5] = {".", {5, 5}, 5, true};
    table.folders[64] = {"Public", {5, 5}, 2, true};
    table.folders[65] = {"Other", {5, 5}, 2, true};
    table.folders[67] = {"sub", {65, 1}, 2, false};
    table.folders[69] = {"Old", {5, 5}, 2, false};
    struct Case {
        const char* name;
        NtfsFileReference parent;
        QString folderPath;
    };
    const Case cases[] = {
        {"file of the deleted Secret", {64, 1}, "?\\"},
        {"file of the new Public", {64, 2}, "D:\\Public\\"},
        {"a reused folder higher up the chain", {67, 1}, "?\\sub\\"},
        {"file of the deleted Old", {69, 1}, "D:\\Old\\"},
        {"Old's number not raised", {69, 2}, "D:\\Old\\"},
        {"reference newer than the record", {69, 3}, "?\\"},
    };
    // One builder for every row: its cache must tell the references to one record apart.
    NtfsPathBuilder builder(table, "D:\\");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto path = builder.rebuild(c.parent);
        ASSERT_TRUE(path.has_value());
        EXPECT_EQ((*path)->folderPath, c.folderPath);
    }
}

} // namespace
