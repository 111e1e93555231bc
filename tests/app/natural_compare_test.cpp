// Natural order: digit runs by value, case-insensitive letters, digits before other characters.
#include "app/NaturalCompare.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// One row of the table: two strings and the sign that CompareNatural must give for s against t.
struct Case {
    const char16_t* s;
    const char16_t* t;
    int expected; // sign
};

// Reduces any int to -1, 0 or 1, so only the sign of the result is checked; sign(-7) is 0 - 1 =
// -1.
int sign(int v) { return (v > 0) - (v < 0); }

TEST(CompareNatural, OrdersByTheTable)
{
    const Case cases[] = {
        {u"x9", u"x10", -1},
        {u"file2", u"file10", -1},
        {u"x", u"x1", -1},
        {u"1", u"a", -1},
        {u"a", u"1", 1},
        {u"abc", u"ABC", 0},
        {u"Name", u"name", 0},
        {u"a01b", u"a1b", 0},
        {u"a007", u"a7", 0},
        {u"", u"a", -1},
        {u"", u"", 0},
        {u"a", u"", 1},
        {u"9", u"_", -1},         // digits before every other character
        {u"b", u"A", 1},
        {u"img12b", u"img12a", 1},
        {u"a2b3", u"a2b10", -1},
        {u"0", u"00", 0},
        // Runs beyond any integer type still compare by value.
        {u"f99999999999999999999999", u"f100000000000000000000000", -1},
        {u"f4294967296", u"f4294967295", 1},
        {u"\u00c4rger", u"\u00e4rger", 0}, // case folding beyond ASCII
    };
    for (const Case& c : cases) {
        // Names the pair in failure messages, since all rows run inside one test.
        SCOPED_TRACE(QString::fromUtf16(c.s).toStdString() + " vs " + QString::fromUtf16(c.t).toStdString());
        EXPECT_EQ(sign(CompareNatural(QStringView(c.s), QStringView(c.t))), c.expected);
        // Swapping the arguments must flip the sign, so every row also checks antisymmetry; rows
        // expecting 0 must stay 0.
        EXPECT_EQ(sign(CompareNatural(QStringView(c.t), QStringView(c.s))), -c.expected);
    }
}

TEST(CompareNatural, SortsNumberedHitsByNumber)
{
    QStringList names{u"10.jpg"_qs, u"2.jpg"_qs, u"1.jpg"_qs, u"100.png"_qs, u"20.gif"_qs};
    // The lambda is true only for a negative result, which gives std::sort the strict ordering it
    // needs.
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) { return CompareNatural(a, b) < 0; });
    // By value, 1 < 2 < 10 < 20 < 100 whatever the extension, where plain text order would put
    // "10.jpg" before "2.jpg".
    EXPECT_EQ(names, (QStringList{u"1.jpg"_qs, u"2.jpg"_qs, u"10.jpg"_qs, u"20.gif"_qs, u"100.png"_qs}));
}

} // namespace
