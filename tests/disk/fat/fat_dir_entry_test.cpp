// Directory slot decoding: short names in their two code pages, long-name pieces, DOS stamps.
#include "disk/fat/FatDirEntry.h"
#include "tests/disk/fat/FatTestVolume.h"

#include <gtest/gtest.h>

namespace {

// Builds a slot with the test helper and dereferences the parse result, so every raw name used
// here has to parse; the default attribute 0x20 marks a plain file.
FatDirEntry entryOf(const std::string& name11, uint8_t attributes = 0x20)
{
    auto slot = FatTestVolume::slot(name11, attributes, 5, 10);
    return *parseFatDirEntry(slot);
}

TEST(FatShortName, FilesAndFoldersUseTheirOwnCodePage)
{
    // raw holds the eleven stored bytes, eight of name and three of extension; file and folder are
    // what the same bytes must decode to under each flag, and a folder shows only its name part,
    // with no full stop or extension.
    struct Case { const char* what; std::string raw; QString file; QString folder; };
    const Case cases[] = {
        {"plain 8.3", "REPORT  TXT", "REPORT.TXT", "REPORT"},
        {"deleted mark shown as its letter", "\xE5" "RAG1   DAT", QString::fromUtf8("åRAG1.DAT"), QString::fromUtf8("σRAG1")},
        {"no extension ends in a full stop", "README     ", "README.", "README"},
        {"zero byte ends the name part", std::string("AB\0\0\0\0\0\0TXT", 11), "AB.TXT", "AB"},
        {"zero byte ends the extension", std::string("NAME    T\0X", 11), "NAME.T", "NAME"},
        {"high byte 0x9A", "\x9A" "BER    TXT", QString::fromUtf8("šBER.TXT"), QString::fromUtf8("ÜBER")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(fatFileShortName(entryOf(c.raw)), c.file);
        // 0x10 is the directory flag and switches the decoding, so the leading byte 0xE5 comes out
        // as å for a file but σ for a folder.
        EXPECT_EQ(fatFolderShortName(entryOf(c.raw, 0x10)), c.folder);
    }
}

TEST(FatDirEntryFields, FirstClusterJoinsBothWordsAndFlagsAreRead)
{
    // 0x00123456 does not fit in 16 bits, so the slot stores 0x0012 in its high word and 0x3456 in
    // its low word, and firstCluster has to join both.
    auto slot = FatTestVolume::slot("DIR        ", 0x10, 0x00123456, 0);
    auto e = *parseFatDirEntry(slot);
    EXPECT_EQ(e.firstCluster(), 0x00123456u);
    EXPECT_EQ(e.clusterHigh, 0x12);
    EXPECT_TRUE(e.isDirectory());
    EXPECT_FALSE(e.isLongName());
    EXPECT_TRUE(entryOf(".          ", 0x10).isDotEntry());
    EXPECT_TRUE(entryOf("..         ", 0x10).isDotEntry());
    EXPECT_FALSE(entryOf(".HIDDEN    ", 0x10).isDotEntry());
    // Both 0x0F and 0x3F count as long-name slots, so the two bits above 0x0F do not hide the
    // mark.
    EXPECT_TRUE(entryOf("LONG       ", 0x0F).isLongName());
    EXPECT_TRUE(entryOf("LONG       ", 0x3F).isLongName());
    // A 31-byte buffer is one byte short of a slot and yields no value.
    EXPECT_FALSE(parseFatDirEntry(std::vector<uint8_t>(31, 0)).has_value());
}

TEST(FatLongName, PiecesJoinInNameOrderAndStopAtZero)
{
    const QString name = QString::fromUtf8("Quarterly Summary — Müller 日本.doc");
    auto slotBytes = FatTestVolume::longNameSlots(name);
    QString joined;
    // Each piece is prepended, so the helper's first 32-byte slot carries the end of the name and
    // its last slot the start.
    for (size_t at = 0; at < slotBytes.size(); at += 32)
        joined.prepend(fatLongNamePiece(std::span(slotBytes).subspan(at, 32)));
    EXPECT_EQ(joined, name);

    auto exact = FatTestVolume::longNameSlots(QStringLiteral("ABCDEFGHIJKLM")); // 13: no terminator
    // The piece has to end at the slot's thirteenth character rather than search past it for a
    // terminator.
    EXPECT_EQ(fatLongNamePiece(exact), QStringLiteral("ABCDEFGHIJKLM"));
}

TEST(FatDateTime, ConvertsWithoutTimeZoneAndRejectsImpossibleStamps)
{
    // 2004-02-14 12:51:16 is 0x304E / 0x6668; FILETIME of 1970-01-01 is 116444736000000000.
    constexpr FileTime kUnixEpoch = 116444736000000000ULL;
    // 0x304E decodes as year 1980+24, month 2, day 14, and 0x6668 as hour 12, minute 51 and 8
    // two-second units (16 s), which is 1076763076 seconds after 1970, in 100 ns ticks.
    EXPECT_EQ(fatDateTimeToFileTime(0x304E, 0x6668), kUnixEpoch + 1076763076ULL * 10000000ULL);
    // 1980-01-01 00:00:00 is 3652 days, or 315532800 seconds, after 1970.
    EXPECT_EQ(fatDateTimeToFileTime((0 << 9) | (1 << 5) | 1, 0), 315532800ULL * 10000000ULL + kUnixEpoch);

    struct Case { const char* what; uint16_t date; uint16_t time; };
    const Case invalid[] = {
        {"zero date", 0, 0},
        {"month 13", (24 << 9) | (13 << 5) | 1, 0},
        {"February 30", (24 << 9) | (2 << 5) | 30, 0},
        {"February 29 of a common year", (23 << 9) | (2 << 5) | 29, 0},
        {"hour 24", (24 << 9) | (1 << 5) | 1, 24 << 11},
        {"minute 60", (24 << 9) | (1 << 5) | 1, 60 << 5},
        {"second 60", (24 << 9) | (1 << 5) | 1, 30},
    };
    for (const Case& c : invalid) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(fatDateTimeToFileTime(c.date, c.time), 0u);
    }
    EXPECT_NE(fatDateTimeToFileTime((24 << 9) | (2 << 5) | 29, 0), 0u) << "2004 is a leap year";
}

} // namespace
