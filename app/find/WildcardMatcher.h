// File-name wildcards: "*" stands for any run of characters, "?" for one character, and every
// other character (brackets, "+", "(" and blanks included) for itself.
#pragma once

#include <QString>

// True when the whole name matches the pattern. Without matchCase the ASCII letters A to Z fold;
// other letters compare as they are. Characters are Unicode code points, so "?" takes one whole
// character even outside the basic plane. Runs in at most name length times pattern length steps.
bool MatchWildcardPattern(const QString& name, const QString& pattern, bool matchCase);
