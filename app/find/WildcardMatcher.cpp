// The file-name wildcard matcher: greedy over "*", falling back only to the last star, so no
// pattern can make it backtrack more than once per name position.
#include "app/find/WildcardMatcher.h"

#include <QList>

namespace {

char32_t foldAscii(char32_t c) { return (c >= U'A' && c <= U'Z') ? c + (U'a' - U'A') : c; }

bool sameChar(char32_t a, char32_t b, bool matchCase)
{
    return matchCase ? a == b : foldAscii(a) == foldAscii(b);
}

} // namespace

bool MatchWildcardPattern(const QString& name, const QString& pattern, bool matchCase)
{
    const QList<uint> text = name.toUcs4();
    const QList<uint> pat = pattern.toUcs4();
    qsizetype t = 0;
    qsizetype p = 0;
    qsizetype starAt = -1;   // pattern position just after the last "*" seen
    qsizetype starText = 0;  // name position that star currently swallows up to
    while (t < text.size()) {
        if (p < pat.size() && pat[p] == U'*') {
            starAt = ++p;
            starText = t;
        } else if (p < pat.size() && (pat[p] == U'?' || sameChar(pat[p], text[t], matchCase))) {
            ++p;
            ++t;
        } else if (starAt >= 0) {
            // Let the last star take one more character and retry the rest from there. Earlier
            // stars never need revisiting: the last one can absorb anything they could.
            p = starAt;
            t = ++starText;
        } else {
            return false;
        }
    }
    while (p < pat.size() && pat[p] == U'*')
        ++p;
    return p == pat.size();
}
