// Data-run list decoding: field widths, signed offsets, sparse runs and lists that leave their attribute.
#include "disk/ntfs/NtfsRunList.h"
#include "tests/disk/ntfs/NtfsTestRecords.h"

#include <gtest/gtest.h>

using namespace ntfs_test;

TEST(NtfsRunList, DecodesRuns)
{
    struct Case {
        const char* name;
        Bytes list;
        std::vector<DataRun> expected;
    } cases[] = {
        {"negative offset 0x21", bytesOf({0x31, 0x01, 0x00, 0x10, 0x00, 0x21, 0x08, 0x00, 0xF0, 0x00}),
         {{0x1000, 512, false}, {0x1000 - 4096, 8 * 512, false}}},
        {"sparse run at the previous cluster", bytesOf({0x11, 0x02, 0x40, 0x01, 0x05, 0x11, 0x01, 0x02, 0x00}),
         {{0x40, 1024, false}, {0x40, 5 * 512, true}, {0x42, 512, false}}},
        {"eight-byte fields", bytesOf({0x88, 1, 0, 0, 0, 0, 0, 0, 0, 9, 0, 0, 0, 0, 0, 0, 0, 0x00}), {{9, 512, false}}},
        {"empty list", bytesOf({0x00}), {}},
    };
    // In the first case 0x21 reads length 8 and the 2-byte offset 0xF000, which is -4096 signed,
    // so the run lands at 0x1000 - 4096; a header with no offset field (0x01) makes a sparse run
    // that keeps the base at 0x40, so the next offset 2 gives 0x42.
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // 512 is the cluster size here, so each expected length is a cluster count times 512.
        auto runs = decodeNtfsRunList(platform::ByteReader(c.list), 0, 512);
        ASSERT_TRUE(runs) << runs.error().describe();
        ASSERT_EQ(runs->size(), c.expected.size());
        for (size_t i = 0; i < runs->size(); ++i) {
            EXPECT_EQ((*runs)[i].lcn, c.expected[i].lcn) << i;
            EXPECT_EQ((*runs)[i].length, c.expected[i].length) << i;
            EXPECT_EQ((*runs)[i].sparse, c.expected[i].sparse) << i;
        }
    }
}

TEST(NtfsRunList, RejectsMalformedLists)
{
    struct Case {
        const char* name;
        Bytes list;
    } cases[] = {
        {"length field of 9 bytes", bytesOf({0x19, 1, 0, 0, 0, 0, 0, 0, 0, 0, 5, 0})},
        {"offset field of 9 bytes", bytesOf({0x91, 1, 0, 0, 0, 0, 0, 0, 0, 0, 5, 0})},
        {"entry cut by the attribute end", bytesOf({0x31, 0x01, 0x00})},
        {"no end marker", bytesOf({0x11, 0x01, 0x05})},
        {"run before cluster 0", bytesOf({0x11, 0x01, 0x05, 0x11, 0x01, 0xF0, 0x00})},
        {"length overflows", bytesOf({0x18, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 0x01, 0x00})},
    };
    // A header's low nibble is the length field's width and its high nibble the offset's: 9
    // exceeds 8 bytes, 5 then -16 gives a run before cluster 0, and 0x7FFFFFFFFFFFFFFF clusters of
    // 512 bytes overflow.
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto runs = decodeNtfsRunList(platform::ByteReader(c.list), 0, 512);
        ASSERT_FALSE(runs);
        // Every malformed list fails with the same code 87.
        EXPECT_EQ(runs.error().code, 87u);
    }
}
