// Natural order: digit runs by value, case-insensitive letters, digits before other characters.
#include "app/results/NaturalCompare.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Each case is one pair and the sign CompareNatural must give for it; the reversed pair must give
// the opposite sign.
struct Case {
    const char16_t* s;
    const char16_t* t;
    int expected; // sign
};

// Folds any int to -1, 0 or 1, since only the sign of a comparison is checked; for example,
// sign(-7) is -1.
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
        SCOPED_TRACE(QString::fromUtf16(c.s).toStdString() + " vs " + QString::fromUtf16(c.t).toStdString());
        EXPECT_EQ(sign(CompareNatural(QStringView(c.s), QStringView(c.t))), c.expected);
        // Swapping the arguments must flip the sign, and a pair that compares equal must stay 0
        // both ways.
        EXPECT_EQ(sign(CompareNatural(QStringView(c.t), QStringView(c.s))), -c.expected);
    }
}

TEST(CompareNatural, SortsNumberedHitsByNumber)
{
    // The numbered names start unordered; by code units "10.jpg" would come before "2.jpg".
    QStringList names{u"10.jpg"_qs, u"2.jpg"_qs, u"1.jpg"_qs, u"100.png"_qs, u"20.gif"_qs};
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) { return CompareNatural(a, b) < 0; });
    EXPECT_EQ(names, (QStringList{u"1.jpg"_qs, u"2.jpg"_qs, u"10.jpg"_qs, u"20.gif"_qs, u"100.png"_qs}));
}

} // namespace

namespace {

// Texts that meet every rule: digit runs of different lengths and leading zeros, case, digits
// against letters and punctuation, prefixes, characters outside ASCII and at the top of UTF-16.
QStringList trickyTexts()
{
    QStringList texts{"", "a", "A", "a1", "a01", "a001b", "a1b", "a10", "a9", "ab", "aB1", "abc",
                      "abcdefghij", "abcdefghik", "ABCDEFGHIJ", "1", "01", "0", "00", "10", "9",
                      "123456.jpg", "123457.jpg", "12345.jpg", "1234567", "_", "~", " a", "a b",
                      "x99999999999999999999", "x100000000000000000000", "0000000001x", "1x",
                      QString::fromUtf16(u"\u00e4rger"), QString::fromUtf16(u"\u00c4rger"), QString::fromUtf16(u"\u212a"), "k", "K",
                      QString::fromUtf16(u"a\uffff"), QString::fromUtf16(u"a\ufffe"), QString::fromUtf16(u"a\u3042"), QString(QChar(0)) + "a"};
    // These texts are 70,000 characters long, beyond any fixed-length prefix. Two of them differ
    // only at their very end, and one has a very long digit run against a short text.
    texts << QString(70000, QChar(u'7')) + "a" << QString(70000, QChar(u'7')) + "b"
          << "a" + QString(70000, QChar(u'1')) << "ab";
    return texts;
}

TEST(SortPrefix, DecidesOnlyAsTheFullComparisonDoes)
{
    const QStringList texts = trickyTexts();
    // Every ordered pair is checked, each text against itself included.
    for (const QString& s : texts) {
        for (const QString& t : texts) {
            SCOPED_TRACE((s.left(12) + " vs " + t.left(12)).toStdString());
            // Where the natural prefixes differ, their order alone must match CompareNatural.
            // Equal prefixes decide nothing and leave the tie to the full comparison.
            const auto natural = NaturalSortPrefix(s) <=> NaturalSortPrefix(t);
            if (natural != 0) {
                EXPECT_EQ(natural < 0 ? -1 : 1, sign(CompareNatural(s, t)));
            }
            // The ordinal prefix is held to plain code-unit order, the order the list fills in.
            const auto ordinal = OrdinalSortPrefix(s) <=> OrdinalSortPrefix(t);
            if (ordinal != 0) {
                EXPECT_EQ(ordinal < 0 ? -1 : 1, sign(QStringView(s).compare(QStringView(t))));
            }
        }
    }
}

TEST(SortPrefix, TellsNumberedHitsApart)
{
    // By digit value 99999 is less than 123456, though by code units '9' comes after '1'.
    EXPECT_LT(NaturalSortPrefix(u"99999.jpg"), NaturalSortPrefix(u"123456.jpg"));
    EXPECT_LT(NaturalSortPrefix(u"123456.jpg"), NaturalSortPrefix(u"123457.jpg"));
    // The two names first differ at their sixth character, so the ordinal prefix must reach that
    // far to tell them apart.
    EXPECT_LT(OrdinalSortPrefix(u"123456.jpg"), OrdinalSortPrefix(u"123457.jpg"));
}

} // namespace
