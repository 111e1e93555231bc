// Name tests of the find engine.
#include "app/find/FindNameTest.h"

#include "app/find/WildcardMatcher.h"
#include "disk/tree/FileNode.h"

namespace {

bool equalFoldAscii(QStringView a, QStringView b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        char16_t x = a[i].unicode();
        char16_t y = b[i].unicode();
        if (x >= u'A' && x <= u'Z')
            x += u'a' - u'A';
        if (y >= u'A' && y <= u'Z')
            y += u'a' - u'A';
        if (x != y)
            return false;
    }
    return true;
}

// Caps on the matching work of one name. A file name is at most a few hundred characters, so
// honest patterns stay far below them; a catastrophic one stops here instead of after seconds.
const QString kRegexLimits = QStringLiteral("(*LIMIT_MATCH=200000)(*LIMIT_DEPTH=2000)(*LIMIT_HEAP=4096)");

// Leading "(*NAME)" or "(*NAME=digits)" items of a typed pattern. Ours go after them, because
// the last setting of a limit wins and the user's must not lift ours.
qsizetype leadingOptionsLength(const QString& pattern)
{
    static const QRegularExpression options(QStringLiteral("^(?:\\(\\*[A-Z_0-9]+(?:=\\d+)?\\))*"));
    return options.match(pattern).capturedLength();
}

} // namespace

QStringList SplitPatternList(const QString& pattern)
{
    if (!pattern.contains(u';'))
        return {pattern.trimmed()};
    QStringList pieces;
    for (const QString& piece : pattern.split(u';')) {
        const QString trimmed = piece.trimmed();
        if (!trimmed.isEmpty())
            pieces.append(trimmed);
    }
    return pieces;
}

bool MatchExtensionList(const QString& name, const QStringList& extensions, bool matchCase)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot < 0)
        return false;
    const QStringView ext = QStringView(name).mid(dot + 1);
    for (const QString& wanted : extensions) {
        if (matchCase ? ext == wanted : equalFoldAscii(ext, wanted))
            return true;
    }
    return false;
}

bool MatchWildcardList(const QString& name, const QStringList& patterns, bool matchCase)
{
    for (const QString& pattern : patterns) {
        if (MatchWildcardPattern(name, pattern, matchCase))
            return true;
    }
    return false;
}

QRegularExpression CompileBoundedRegex(const QString& pattern, bool matchCase)
{
    QString bounded = pattern;
    bounded.insert(leadingOptionsLength(pattern), kRegexLimits);
    QRegularExpression regex(bounded, matchCase ? QRegularExpression::NoPatternOption
                                                : QRegularExpression::CaseInsensitiveOption);
    regex.optimize();
    return regex;
}

bool MatchRegex(const QString& name, const QRegularExpression& regex)
{
    return regex.isValid() && regex.match(name).hasMatch();
}

FindNameTest::FindNameTest(const FindMarkSettings& criteria)
    : kind_(criteria.filterKind),
      matchCase_(criteria.matchCase != 0),
      lookAtFiles_(criteria.lookAtFiles != 0),
      lookAtFolders_(criteria.lookAtFolders != 0)
{
    if (kind_ == FindMarkSettings::Extensions || kind_ == FindMarkSettings::Wildcards)
        pieces_ = SplitPatternList(criteria.pattern);
    else if (kind_ == FindMarkSettings::RegularExpression)
        regex_ = CompileBoundedRegex(criteria.pattern, matchCase_);
}

bool FindNameTest::Matches(const FileNode& node) const
{
    if (node.isFolder && !lookAtFolders_)
        return false;
    // An extension list looks at files even when "Files" is not ticked.
    if (kind_ != FindMarkSettings::Extensions && !node.isFolder && !lookAtFiles_)
        return false;
    switch (kind_) {
    case FindMarkSettings::AllFiles: return true;
    case FindMarkSettings::Extensions: return MatchExtensionList(node.name(), pieces_, matchCase_);
    case FindMarkSettings::Wildcards: return MatchWildcardList(node.name(), pieces_, matchCase_);
    case FindMarkSettings::RegularExpression: return MatchRegex(node.name(), regex_);
    default: return false;
    }
}
