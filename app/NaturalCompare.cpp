// Natural-order comparison.
#include "app/NaturalCompare.h"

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
