// FILE record parsing: fix-up, the kept name, times and data stream, filters and corrupt records.
#include "disk/ntfs/CMFTRecord.h"
#include "tests/disk/ntfs/NtfsTestRecords.h"

#include <gtest/gtest.h>

using namespace ntfs_test;
namespace L = ntfs_layout;

namespace {

// Passed as ExtractData's size limit when a test wants the whole stream; the limit test below
// shows a 300-byte stream refused at 299.
constexpr uint64_t kNoLimit = UINT64_MAX;

// Every parser here gets 1024-byte records and 4096-byte clusters before it reads anything; the
// geometry test shows SetRecordInfo refusing a zero for either size.
void configure(CMFTRecord& p)
{
    EXPECT_TRUE(p.SetRecordInfo(0, 1024, 4096));
}

// Listing mode with a size limit of 0: the parse test still gets dataSize 100 and hasData through
// it, and directories switches the filter from deleted files to folders.
platform::Result<void> list(CMFTRecord& p, Bytes& rec, bool directories = false)
{
    return p.ExtractData(rec, true, directories, 0);
}

std::u16string keptName(const CMFTRecord& p)
{
    // Reads fileNameValue directly: the length byte counts UTF-16 units stored from 0x42, low byte
    // first, so "report.txt" (10 units) spans bytes 0x42 to 0x55, and a length of 0 gives an empty
    // string.
    const auto length = size_t(p.fileNameValue[L::filename::kNameLength]);
    std::u16string name;
    for (size_t i = 0; i < length; ++i)
        name += char16_t(uint16_t(p.fileNameValue[0x42 + 2 * i]) | uint16_t(p.fileNameValue[0x43 + 2 * i]) << 8);
    return name;
}

// Flags 0, neither kFlagInUse nor kFlagDirectory, which the listing filter treats as a deleted
// file.
RecordBuilder deletedFile() { return RecordBuilder(0); }

} // namespace

TEST(NtfsRecordFixup, RestoresStrideEndsFromTheArray)
{
    Bytes rec = deletedFile().standardInfo(1, 2, 3, 4).build();
    // What the array saved for the two stride ends.
    const auto saved1 = std::pair(rec[0x32], rec[0x33]);
    const auto saved2 = std::pair(rec[0x34], rec[0x35]);
    CMFTRecord p;
    configure(p);
    ASSERT_TRUE(list(p, rec));
    // The parser fixes up rec in place: the last two bytes of each 512-byte stride, 510-511 and
    // 1022-1023, must now hold the values the array saved.
    EXPECT_EQ(std::pair(rec[510], rec[511]), saved1);
    EXPECT_EQ(std::pair(rec[1022], rec[1023]), saved2);
}

TEST(NtfsRecordFixup, RejectsArrayOutsideTheRecord)
{
    // 0x04 holds the array's offset: 1025 and 0xFFFF start past the 1024-byte record, while 1020
    // starts inside it but leaves the array running past its end.
    for (uint16_t offset : {uint16_t(1025), uint16_t(1020), uint16_t(0xFFFF)}) {
        SCOPED_TRACE(offset);
        Bytes rec = deletedFile().build();
        put16(rec, 0x04, offset);
        CMFTRecord p;
        configure(p);
        auto r = list(p, rec);
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error().code, 87u);
        // Refused with code 87 before any message is added, unlike the short-buffer checks below.
        EXPECT_TRUE(p.messages.empty());
    }
}

TEST(NtfsRecordParse, KeepsTimesNameParentAndDataSize)
{
    Bytes rec = deletedFile()
                    .standardInfo(111, 222, 333, 444)
                    .fileName(u"report.txt", 1, 37, 8192)
                    .residentData(pattern(100, 1))
                    .build();
    CMFTRecord p;
    configure(p);
    ASSERT_TRUE(list(p, rec));
    EXPECT_EQ(p.inUse, 0);
    EXPECT_EQ(keptName(p), u"report.txt");
    // dataSize comes from the 100-byte resident stream, not from the 8192 given to the name
    // attribute.
    EXPECT_EQ(p.dataSize, 100u);
    EXPECT_TRUE(p.hasData);
    EXPECT_EQ(platform::ByteReader(p.standardInfo).u64le(L::stdinfo::kAccessTime), 444u);
    // The parent reference sits at offset 0 of the name value; the mask drops the bits above the
    // record number, leaving 37.
    EXPECT_EQ(platform::ByteReader(p.fileNameValue).u64le(0).value() & L::filename::kRecordNumberMask, 37u);
}

TEST(NtfsRecordParse, KeepsTheRightName)
{
    struct Case {
        const char* name;
        RecordBuilder record;
        std::u16string expected;
    } cases[] = {
        {"Win32 then DOS", deletedFile().fileName(u"Long name.txt", 1, 5).fileName(u"LONGNA~1.TXT", 2, 5), u"Long name.txt"},
        {"DOS then Win32", deletedFile().fileName(u"LONGNA~1.TXT", 2, 5).fileName(u"Long name.txt", 1, 5), u"Long name.txt"},
        {"last non-DOS wins", deletedFile().fileName(u"ten_chars_", 1, 5).fileName(u"abc", 0, 5), u"abc"},
        {"only a DOS name", deletedFile().fileName(u"ONLYDOS.TXT", 2, 5), u"ONLYDOS.TXT"},
        {"no name", deletedFile().standardInfo(1, 1, 1, 1), u""},
    };
    // A Win32 name beats a DOS name in either order, among non-DOS names the last one wins even
    // when shorter, and a DOS name is kept only when it is alone.
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes rec = c.record.build();
        CMFTRecord p;
        configure(p);
        ASSERT_TRUE(list(p, rec));
        EXPECT_EQ(keptName(p), c.expected);
    }
}

TEST(NtfsRecordParse, FileDataIsTheUnnamedStream)
{
    struct Case {
        const char* name;
        RecordBuilder record;
    } cases[] = {
        {"unnamed first", deletedFile().residentData(pattern(500, 1)).residentData(pattern(26, 2), u"ADS")},
        {"named first", deletedFile().residentData(pattern(26, 2), u"ADS").residentData(pattern(500, 1))},
    };
    // The 26-byte stream named ADS is skipped in either position, so both the read mode and the
    // copy callback yield only the 500 unnamed bytes.
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes rec = c.record.build();
        CMFTRecord p;
        configure(p);
        ASSERT_TRUE(p.ExtractData(rec, false, false, kNoLimit));
        EXPECT_EQ(p.dataSize, 500u);
        EXPECT_EQ(p.dataBuffer, pattern(500, 1));
        Bytes copied;
        // Built afresh, since the first parse rewrote the stride ends of rec during fix-up.
        Bytes again = c.record.build();
        CMFTRecord q;
        configure(q);
        // Chunks are appended in arrival order, so the check holds however ExtractDataToFile
        // splits the stream.
        ASSERT_TRUE(q.ExtractDataToFile(again, [&](std::span<const std::byte> chunk) -> platform::Result<void> {
            copied.insert(copied.end(), chunk.begin(), chunk.end());
            return {};
        }));
        EXPECT_EQ(copied, pattern(500, 1));
    }
}

TEST(NtfsRecordParse, FiltersStopEarly)
{
    // An in-use file while listing deleted files: nothing gathered.
    Bytes inUse = RecordBuilder(L::record::kFlagInUse).fileName(u"live.txt", 1, 5).residentData(pattern(9, 1)).build();
    CMFTRecord p;
    configure(p);
    ASSERT_TRUE(list(p, inUse));
    // The header is still read, so inUse is set, but the filter stops before the name or data is
    // gathered.
    EXPECT_EQ(p.inUse, 1);
    EXPECT_FALSE(p.hasFileName);
    EXPECT_EQ(p.dataSize, 0u);

    // Looking for folders: a file record gives nothing.
    Bytes file = deletedFile().fileName(u"file.txt", 1, 5).build();
    CMFTRecord q;
    configure(q);
    ASSERT_TRUE(list(q, file, true));
    EXPECT_FALSE(q.hasFileName);

    // An in-use folder is described when folders are asked for.
    Bytes folder = RecordBuilder(L::record::kFlagInUse | L::record::kFlagDirectory).fileName(u"docs", 1, 5).build();
    CMFTRecord d;
    configure(d);
    // With directories set, an in-use folder passes the filter: being in use does not stop a
    // folder record.
    ASSERT_TRUE(list(d, folder, true));
    EXPECT_EQ(keptName(d), u"docs");
}

TEST(NtfsRecordParse, RejectsCorruptRecords)
{
    const auto valid = [] { return deletedFile().standardInfo(1, 2, 3, 4).fileName(u"name.txt", 1, 5); };
    struct Case {
        const char* name;
        std::function<void(Bytes&, size_t)> breakIt; // record and its last attribute's offset
    } cases[] = {
        {"signature", [](Bytes& r, size_t) { std::memcpy(r.data(), "BAAD", 4); }},
        {"attribute length past the record", [](Bytes& r, size_t a) { put32(r, a + 4, 1024 - uint32_t(a) + 8); }},
        {"first attribute past the record", [](Bytes& r, size_t) { put16(r, 0x14, 1024); }},
        {"header cut by the record end", [](Bytes& r, size_t) { put16(r, 0x14, 1022); }},
        {"name longer than its value", [](Bytes& r, size_t a) { r[a + 0x18 + 0x40] = std::byte{200}; }},
        {"value offset outside the attribute", [](Bytes& r, size_t a) { put16(r, a + 0x14, 0x400); }},
        {"value length outside the attribute", [](Bytes& r, size_t a) { put32(r, a + 0x10, 0x10000); }},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto builder = valid();
        Bytes rec = builder.build();
        // Each case damages one field of an otherwise valid record at its last attribute: the
        // length case ends that attribute 8 bytes past byte 1024, and 200 as the name's length
        // byte needs 400 bytes after 0x42.
        c.breakIt(rec, builder.lastAttribute());
        CMFTRecord p;
        configure(p);
        auto r = list(p, rec);
        ASSERT_FALSE(r);
        // Every corruption gives code 87, the same as a misplaced fix-up array.
        EXPECT_EQ(r.error().code, 87u);
    }
}

TEST(NtfsRecordParse, ShortOrMissingBufferShowsTheModesMessage)
{
    Bytes rec = deletedFile().build();
    auto sink = [](std::span<const std::byte>) -> platform::Result<void> { return {}; };
    struct Case {
        const char* name;
        std::function<platform::Result<void>(CMFTRecord&)> call;
        const char* message;
    } cases[] = {
        {"read, short", [&](CMFTRecord& p) { return p.ExtractData(std::span(rec).first(1000), false, false, 1); }, "ERROR_INVALID_PARAMETER6"},
        {"runs, null", [&](CMFTRecord& p) { return p.LoadRunList({}, false, false); }, "ERROR_INVALID_PARAMETER7"},
        {"copy, short", [&](CMFTRecord& p) { return p.ExtractDataToFile(std::span(rec).first(512), sink); }, "ERROR_INVALID_PARAMETER1"},
        {"copy, null", [&](CMFTRecord& p) { return p.ExtractDataToFile({}, sink); }, "ERROR_INVALID_PARAMETER8"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        CMFTRecord p;
        configure(p);
        auto r = c.call(p);
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error().code, 87u);
        // Each mode adds exactly its own message: 1000 and 512 bytes both fall short of the
        // 1024-byte record set by configure, and an empty span counts as missing.
        EXPECT_EQ(p.messages, std::vector<std::string>{c.message});
    }
}

TEST(NtfsRecordParse, ZeroGeometryIsRefused)
{
    struct Case {
        uint32_t recordSize, clusterSize;
        const char* message;
    } cases[] = {{0, 4096, "ERROR_INVALID_PARAMETER2"}, {0, 0, "ERROR_INVALID_PARAMETER2"}, {1024, 0, "ERROR_INVALID_PARAMETER4"}};
    // The record size is checked first: with both sizes 0 only message 2 appears, not the
    // cluster-size message 4.
    for (auto& c : cases) {
        SCOPED_TRACE(c.message);
        CMFTRecord p;
        auto r = p.SetRecordInfo(0, c.recordSize, c.clusterSize);
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error().code, 87u);
        EXPECT_EQ(p.messages, std::vector<std::string>{c.message});
    }
}

TEST(NtfsRecordParse, DataLargerThanTheCallersLimitIsRefused)
{
    Bytes rec = deletedFile().residentData(pattern(300, 1)).build();
    CMFTRecord p;
    configure(p);
    auto r = p.ExtractData(rec, false, false, 299);
    ASSERT_FALSE(r);
    // A stream over the limit is refused with NotEnoughMemory and nothing is copied into
    // dataBuffer.
    EXPECT_EQ(r.error().code, platform::win::NotEnoughMemory);
    EXPECT_TRUE(p.dataBuffer.empty());
}

TEST(NtfsRecordParse, RunsModeCollectsTheDataRuns)
{
    // Two runs: 2 clusters at 0x20, then 1 cluster 0x10 further.
    Bytes rec = deletedFile().nonResidentData(bytesOf({0x11, 0x02, 0x20, 0x11, 0x01, 0x10, 0x00}), 5000, 12288).build();
    CMFTRecord p;
    configure(p);
    ASSERT_TRUE(p.LoadRunList(rec, false, false));
    // Header 0x11 means a 1-byte length and a 1-byte offset; 2 clusters of 4096 give 8192 bytes,
    // and the second offset 0x10 is added to 0x20, giving 0x30.
    ASSERT_EQ(p.runList.size(), 2u);
    EXPECT_EQ(p.runList[0].lcn, 0x20);
    EXPECT_EQ(p.runList[0].length, 8192u);
    EXPECT_EQ(p.runList[1].lcn, 0x30);
    // dataSize is the 5000 passed to the builder, not 12288.
    EXPECT_EQ(p.dataSize, 5000u);
}
