// Texts of the result list's Size, Created, Modified and Id columns.
#include "app/results/ListFormats.h"
#include "tests/app/results/ListTextOrder.h"

#include <gtest/gtest.h>

namespace {

// FILETIME of a UTC calendar time.
FileTime fileTime(int y, int mo, int d, int h, int mi, int s)
{
    // The time is built in UTC so the local time zone cannot shift it.
    const QDateTime t(QDate(y, mo, d), QTime(h, mi, s), Qt::UTC);
    // Adds the milliseconds from 1601 to 1970, then scales to 100-nanosecond ticks. For example,
    // 1980.01.01 gives a value the list prints back as 1980.01.01 00:00:00.
    return static_cast<FileTime>((t.toMSecsSinceEpoch() + 11'644'473'600'000) * 10'000);
}

// Sizes are divided by 1024 and rounded down, except that 1 to 1023 bytes show as 1 KB. So 1535
// gives 1 KB, 4294967295 gives 4194303 KB, and only 0 gives 0 KB.
TEST(ListFormats, SizeInKilobytes)
{
    const struct { uint64_t bytes; const char* text; } cases[] = {
        {0, "0 KB"}, {1, "1 KB"}, {1023, "1 KB"}, {1024, "1 KB"}, {1535, "1 KB"}, {2048, "2 KB"},
        {4294967295ull, "4194303 KB"},
        {5368709120ull, "5242880 KB"}, // 5 GiB keeps its size
        {UINT64_MAX, "18014398509481983 KB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(FormatSizeKb(c.bytes), QString::fromLatin1(c.text));
    }
}

// The column is empty for 0, but a click sorts 0 as 1601.01.01. Ticks below a second are dropped,
// so 9,999,999 past 14:05:09 still shows 14:05:09. Values with the top bit set have no date in
// either text.
TEST(ListFormats, TimesInUtc)
{
    const struct { FileTime time; const char* column; const char* sortText; } cases[] = {
        {0, "", "1601.01.01 00:00:00"},
        {1, "1601.01.01 00:00:00", "1601.01.01 00:00:00"},
        {fileTime(2011, 11, 30, 14, 5, 9), "2011.11.30 14:05:09", "2011.11.30 14:05:09"},
        {fileTime(2011, 11, 30, 14, 5, 9) + 9'999'999, "2011.11.30 14:05:09", "2011.11.30 14:05:09"},
        {fileTime(1980, 1, 1, 0, 0, 0), "1980.01.01 00:00:00", "1980.01.01 00:00:00"},
        {0x7FFFFFFFFFFFFFFFull, "30828.09.14 02:48:05", "30828.09.14 02:48:05"},
        {0x8000000000000000ull, "", ""}, // negative as a signed number: no date
        {UINT64_MAX, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.time);
        EXPECT_EQ(FormatListTime(c.time), QString::fromLatin1(c.column));
        EXPECT_EQ(list_text_order::sortTimeText(c.time), QString::fromLatin1(c.sortText));
    }
}

TEST(ListFormats, IdentifierIsTheFullNumber)
{
    EXPECT_EQ(FormatDecimal(0), u"0"_qs);
    // 2^32 shows in full, not cut to 32 bits.
    EXPECT_EQ(FormatDecimal(4294967296ull), u"4294967296"_qs);
}

} // namespace
