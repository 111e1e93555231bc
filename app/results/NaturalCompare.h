// Natural-order comparison of names and list texts: case-insensitive, with runs of digits
// compared by their value, so "file2" sorts before "file10".
#pragma once

#include <QStringView>

#include <compare>
#include <cstdint>

// Negative when s sorts before t, 0 when they are equal in this order, positive otherwise.
// Digits sort before every other character; a text that is a prefix of the other comes first.
// Digit runs of any length compare by value ("a007" equals "a7").
int CompareNatural(QStringView s, QStringView t);

// The case-insensitive character order CompareNatural uses for characters that are not digits.
int CompareFoldedChar(QChar a, QChar b);

// The first units of a name's sort order packed into 128 bits, so a sort can decide most
// comparisons without reading the strings. When two prefixes differ, they order the names as the
// full comparison does; when they are equal, only the full comparison can tell.
struct SortPrefix {
    uint64_t hi = 0;
    uint64_t lo = 0;
    auto operator<=>(const SortPrefix&) const = default;
};

// For CompareNatural.
SortPrefix NaturalSortPrefix(QStringView s);
// For the ordinal order of UTF-16 code units.
SortPrefix OrdinalSortPrefix(QStringView s);
