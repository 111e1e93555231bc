// Folder paths of deleted NTFS files rebuilt from parent references, over a table of folder
// records: the root, the "?" folder, the skip list, loops, depth, read failures and the caches.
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

TableLookup volumeWithUsersAnn()
{
    TableLookup t;
    t.folders[5] = {".", 5};
    t.folders[30] = {"Users", 5};
    t.folders[40] = {"Ann", 30};
    t.folders[41] = {"", 0}; // a parent record that now holds a file: no folder answer
    t.folders[60] = {"Opera", 40};
    t.folders[61] = {"cache", 60};
    t.folders[70] = {"Orphan", 0}; // a folder whose own parent reference is 0
    t.folders[80] = {"a", 81};
    t.folders[81] = {"b", 80};
    t.folders[90] = {"Firefox", 5};
    t.folders[91] = {"Temporary Internet Files", 5};
    t.folders[92] = {"opera", 5}; // the skip list is case-sensitive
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
        auto path = builder.rebuild(c.parent);
        ASSERT_TRUE(path.has_value());
        EXPECT_EQ((*path)->components, c.components);
        EXPECT_EQ((*path)->folderPath, c.folderPath);
        EXPECT_EQ((*path)->skip, c.skip);
    }
}

TEST(NtfsPathBuilder, OverlongChainGoesUnderUnknownFolder)
{
    TableLookup table;
    table.folders[5] = {".", 5};
    const uint64_t depth = NtfsPathBuilder::kMaxDepth + 10;
    for (uint64_t r = 100; r < 100 + depth; ++r)
        table.folders[r] = {QString("f%1").arg(r), r == 100 ? 5 : r - 1};
    NtfsPathBuilder builder(table, "D:\\");
    auto path = builder.rebuild(100 + depth - 1);
    ASSERT_TRUE(path.has_value());
    EXPECT_EQ((*path)->components.front(), "?");
    EXPECT_EQ(static_cast<size_t>((*path)->components.size()), NtfsPathBuilder::kMaxDepth + 1);

    // A chain just under the cap still reaches the root.
    auto shorter = builder.rebuild(100 + NtfsPathBuilder::kMaxDepth - 2);
    ASSERT_TRUE(shorter.has_value());
    EXPECT_EQ((*shorter)->components.front(), "D:\\");
}

TEST(NtfsPathBuilder, UnreadableParentIsAnError)
{
    TableLookup table = volumeWithUsersAnn();
    table.unreadable.insert(30);
    NtfsPathBuilder builder(table, "D:\\");
    EXPECT_FALSE(builder.rebuild(40).has_value());
    EXPECT_TRUE(builder.rebuild(5).has_value());
}

TEST(NtfsPathBuilder, ReadsEachFolderOncePerScan)
{
    TableLookup table = volumeWithUsersAnn();
    NtfsPathBuilder builder(table, "D:\\");
    auto first = builder.rebuild(40);
    auto again = builder.rebuild(40);
    auto sibling = builder.rebuild(61);
    ASSERT_TRUE(first && again && sibling);
    EXPECT_EQ(first->get(), again->get());
    for (uint64_t r : {5, 30, 40, 60, 61})
        EXPECT_EQ(table.calls[r], 1) << "record " << r;
}

} // namespace
