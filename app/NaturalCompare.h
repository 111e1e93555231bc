// Natural-order comparison of names and list texts: case-insensitive, with runs of digits
// compared by their value, so "file2" sorts before "file10".
#pragma once

#include <QStringView>

// Negative when s sorts before t, 0 when they are equal in this order, positive otherwise.
// Digits sort before every other character; a text that is a prefix of the other comes first.
// Digit runs of any length compare by value ("a007" equals "a7").
int CompareNatural(QStringView s, QStringView t);

// The case-insensitive character order CompareNatural uses for characters that are not digits.
int CompareFoldedChar(QChar a, QChar b);
