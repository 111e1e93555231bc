// Natural-order comparison.
#include "app/results/NaturalCompare.h"

namespace {

bool isAsciiDigit(QChar c) { return c.unicode() >= u'0' && c.unicode() <= u'9'; }

// Length of the digit run starting at `pos`.
qsizetype digitRunEnd(QStringView s, qsizetype pos)
{
    while (pos < s.size() && isAsciiDigit(s[pos]))
        ++pos;
    return pos;
}

// Compares two digit runs by value without converting them, so runs too long for any integer
// type still order correctly: skip leading zeros, then the longer run is larger, then the first
// differing digit decides.
int compareDigitRuns(QStringView a, QStringView b)
{
    while (a.size() > 1 && a.front() == u'0')
        a = a.sliced(1);
    while (b.size() > 1 && b.front() == u'0')
        b = b.sliced(1);
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a[i] != b[i])
            return a[i] < b[i] ? -1 : 1;
    }
    return 0;
}

char16_t foldAscii(char16_t c) { return (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c; }

} // namespace

int CompareFoldedChar(QChar a, QChar b)
{
    char16_t x = a.unicode();
    char16_t y = b.unicode();
    if (x < 128 && y < 128) {
        x = foldAscii(x);
        y = foldAscii(y);
    } else {
        x = a.toCaseFolded().unicode();
        y = b.toCaseFolded().unicode();
    }
    return x == y ? 0 : (x < y ? -1 : 1);
}

int CompareNatural(QStringView s, QStringView t)
{
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < s.size()) {
        if (j >= t.size())
            return 1;
        const bool sDigit = isAsciiDigit(s[i]);
        const bool tDigit = isAsciiDigit(t[j]);
        if (sDigit && tDigit) {
            const qsizetype sEnd = digitRunEnd(s, i);
            const qsizetype tEnd = digitRunEnd(t, j);
            if (int c = compareDigitRuns(s.sliced(i, sEnd - i), t.sliced(j, tEnd - j)); c != 0)
                return c;
            i = sEnd;
            j = tEnd;
            continue;
        }
        if (sDigit)
            return -1;
        if (tDigit)
            return 1;
        if (int c = CompareFoldedChar(s[i], t[j]); c != 0)
            return c;
        ++i;
        ++j;
    }
    return j < t.size() ? -1 : 0;
}

namespace {

// Eight 16-bit units, most significant first; unused units stay 0, which sorts a shorter text
// first exactly as the comparisons do.
class PrefixBuilder {
public:
    bool full() const { return count_ == 8; }
    void push(uint16_t unit)
    {
        if (full())
            return;
        uint64_t& word = count_ < 4 ? prefix_.hi : prefix_.lo;
        word |= uint64_t(unit) << (16 * (3 - count_ % 4));
        ++count_;
    }
    // Fills the rest with the largest unit: from here on the text is not encoded, and two
    // prefixes that reach this point together compare equal.
    void stop()
    {
        while (!full())
            push(0xFFFF);
    }
    SortPrefix result() const { return prefix_; }

private:
    SortPrefix prefix_;
    int count_ = 0;
};

// Natural order as a sequence of units: end of text 0; a digit run is the marker 1, its length
// without leading zeros, then its digits; any other character is 0x100 plus its case-folded
// value. So digits sort before other characters, runs by value, and letters without case.
constexpr uint16_t kDigitRunMarker = 1;
constexpr uint16_t kCharBase = 0x100;

} // namespace

SortPrefix NaturalSortPrefix(QStringView s)
{
    PrefixBuilder b;
    qsizetype i = 0;
    while (i < s.size() && !b.full()) {
        if (isAsciiDigit(s[i])) {
            qsizetype end = digitRunEnd(s, i);
            while (i + 1 < end && s[i] == u'0')
                ++i;
            b.push(kDigitRunMarker);
            if (end - i >= 0xFFFF) { // longer than any length a unit holds: longer than the rest
                b.stop();
                break;
            }
            b.push(uint16_t(end - i));
            for (; i < end && !b.full(); ++i)
                b.push(s[i].unicode());
            i = end;
            continue;
        }
        const char16_t c = s[i].unicode();
        const char16_t folded = c < 128 ? foldAscii(c) : s[i].toCaseFolded().unicode();
        if (folded >= 0xFFFF - kCharBase) { // no room in 16 bits: leave it to the full comparison
            b.stop();
            break;
        }
        b.push(uint16_t(kCharBase + folded));
        ++i;
    }
    return b.result();
}

SortPrefix OrdinalSortPrefix(QStringView s)
{
    PrefixBuilder b;
    for (qsizetype i = 0; i < s.size() && !b.full(); ++i)
        b.push(s[i].unicode());
    return b.result();
}
