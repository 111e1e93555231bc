// Name tests of the find engine: extension lists, wildcards and regular expressions, with and
// without letter case, and which nodes are looked at.
#include "app/find/FindNameTest.h"
#include "app/find/WildcardMatcher.h"
#include "disk/tree/FileNode.h"

#include <gtest/gtest.h>

#include <tuple>

namespace {

struct NameCase {
    const char* label;
    int kind;
    QString pattern;
    bool matchCase;
    QString name;
    bool expected;
};

// One node is built from the arguments and tested alone; by default it is a file and only files
// are looked at.
bool nameMatches(int kind, const QString& pattern, bool matchCase, const QString& name, bool folder = false,
                 bool files = true, bool folders = false)
{
    FindMarkSettings c;
    c.filterKind = kind;
    c.pattern = pattern;
    c.matchCase = matchCase;
    c.lookAtFiles = files;
    c.lookAtFolders = folders;
    FileNode node(name);
    node.isFolder = folder;
    return FindNameTest(c).Matches(node);
}

constexpr int kExt = FindMarkSettings::Extensions;
constexpr int kWild = FindMarkSettings::Wildcards;
constexpr int kRegex = FindMarkSettings::RegularExpression;

TEST(FindName, MatchesEachKindAsTheCriteriaSay)
{
    // Extensions compare the text after the last dot, so a.txt.bak and a name without a dot fail;
    // an empty pattern matches only a name ending in a dot. Lists split on ;, blanks around pieces
    // are ignored, a list of only separators matches nothing, and case folding does not pair é
    // with É.
    const NameCase cases[] = {
        {"all files", FindMarkSettings::AllFiles, "", true, "anything", true},
        {"ext last dot", kExt, "txt", true, "a.txt", true},
        {"ext two dots", kExt, "txt", true, "b.c.txt", true},
        {"ext not last", kExt, "txt", true, "a.txt.bak", false},
        {"ext no dot", kExt, "txt", true, "txt", false},
        {"ext case counts", kExt, "txt", true, "A.TXT", false},
        {"ext case folds", kExt, "txt", false, "A.TXT", true},
        {"ext non-ascii keeps case", kExt, "é", false, "a.É", false},
        {"ext unicode exact", kExt, "док", true, "отчёт.док", true},
        {"ext empty pattern, name ends in dot", kExt, "", true, "odd.", true},
        {"ext empty pattern, ordinary name", kExt, "", true, "a.txt", false},
        {"ext list from the hint", kExt, "txt; pdf; exe;", true, "setup.exe", true},
        {"ext list second piece", kExt, "txt; pdf; exe;", true, "paper.pdf", true},
        {"ext list no piece", kExt, "txt; pdf; exe;", true, "a.doc", false},
        {"ext list of separators only", kExt, ";;", true, "odd.", false},
        {"ext trailing blank", kExt, "txt ", true, "a.txt", true},
        {"wild star suffix", kWild, "*.txt", true, "a.txt", true},
        {"wild star suffix, longer ext", kWild, "*.txt", true, "a.txt.bak", false},
        {"wild question", kWild, "he?p.*", true, "help.doc", true},
        {"wild case folds", kWild, "he?p.*", false, "HELP.DOC", true},
        {"wild case counts", kWild, "he?p.*", true, "HELP.DOC", false},
        {"wild plus is literal", kWild, "a+b.txt", true, "a+b.txt", true},
        {"wild plus is not a repeat", kWild, "a+b.txt", true, "aab.txt", false},
        {"wild parenthesis", kWild, "(", true, "(", true},
        {"wild brackets literal", kWild, "Copy (2).jpg", true, "Copy (2).jpg", true},
        {"wild dot is literal", kWild, "a.c", true, "abc", false},
        {"wild empty matches no name", kWild, "", true, "a", false},
        {"wild star only", kWild, "*", true, "", true},
        {"wild question takes one astral char", kWild, "?.png", true, QString::fromUtf8("😀.png"), true},
        {"wild list from the hint", kWild, "he*p.txt; he?p.*;", true, "help.rtf", true},
        {"wild list no piece", kWild, "he*p.txt; he?p.*;", true, "hello.txt", false},
        {"wild many stars", kWild, "*a*b*c*", true, "xxaxxbxxcxx", true},
        {"wild stars need order", kWild, "*a*b*c*", true, "cba", false},
        {"regex anchored end", kRegex, "txt$", true, "a.txt", true},
        {"regex anchored start", kRegex, "^ab", true, "abc", true},
        {"regex anchored start fails", kRegex, "^ab", true, "cab", false},
        {"regex empty matches all", kRegex, "", true, "whatever", true},
        {"regex search not full", kRegex, "b", true, "abc", true},
        {"regex case folds", kRegex, "^ABC", false, "abc.txt", true},
        {"regex case counts", kRegex, "^ABC", true, "abc.txt", false},
        {"regex invalid", kRegex, "(", true, "(", false},
        {"regex semicolon not split", kRegex, "a;b", true, "a;b", true},
    };
    // Wildcards match the whole name with only * and ? special, so +, dot and brackets are literal
    // and an empty pattern matches nothing; ? takes a surrogate pair as one character. Regular
    // expressions search anywhere unless anchored, an empty one matches every name, an invalid one
    // none, and ; is not a separator.
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(nameMatches(c.kind, c.pattern, c.matchCase, c.name), c.expected);
    }
}

// A RAW hit stores no name; it is found by the name it reads as ("10.png").
TEST(FindName, RawHitsMatchByTheNameTheyReadAs)
{
    FindMarkSettings c;
    c.lookAtFiles = true;
    const FileNode hit(9, "png");
    // The read name is checked both ways: patterns built on 10.png match, and one built on the
    // constructor's first argument does not.
    const std::tuple<int, const char*, bool> cases[] = {
        {kExt, "png", true}, {kWild, "1?.png", true}, {kRegex, "^10\\.png$", true}, {kWild, "9.*", false}};
    for (const auto& [kind, pattern, expected] : cases) {
        c.filterKind = kind;
        c.pattern = QString::fromLatin1(pattern);
        EXPECT_EQ(FindNameTest(c).Matches(hit), expected) << pattern;
    }
}

TEST(FindName, LooksAtFilesAndFoldersAsTicked)
{
    // Folders only when "Folders" is ticked; files only when "Files" is, except for an extension list.
    EXPECT_FALSE(nameMatches(FindMarkSettings::AllFiles, "", true, "dir", true, true, false));
    EXPECT_TRUE(nameMatches(FindMarkSettings::AllFiles, "", true, "dir", true, false, true));
    // All Files and a * wildcard find no file once Files is unticked, but an extension list still
    // finds one.
    EXPECT_FALSE(nameMatches(FindMarkSettings::AllFiles, "", true, "a.txt", false, false, true));
    EXPECT_FALSE(nameMatches(kWild, "*", true, "a.txt", false, false, true));
    EXPECT_TRUE(nameMatches(kExt, "txt", true, "a.txt", false, false, false));
    // With Folders unticked, a folder is not found even when its name ends in the listed
    // extension.
    EXPECT_FALSE(nameMatches(kExt, "txt", true, "dir.txt", true, true, false));
}

TEST(FindName, CatastrophicPatternsAnswerAtOnce)
{
    // 250 letters and then !, so no pattern below can match, and a backtracking matcher would try
    // every split of the a's before failing.
    const QString longName = QString(250, u'a') + u'!';
    struct Case {
        int kind;
        QString pattern;
    } cases[] = {
        {kRegex, "(a+)+$"},
        {kRegex, "(a|aa)+$"},
        {kRegex, "(*LIMIT_MATCH=100000000)(a|aa)+$"},  // a typed limit cannot lift ours
        {kRegex, "(*LIMIT_DEPTH=100000000)(*LIMIT_HEAP=100000000)((a*)*)*$"},
        {kWild, QString(100, u'*') + "b"},
        {kWild, "*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern.toStdString());
        // Each tested against many names, as a run over a large tree would; a hang shows as the
        // test's time-out.
        for (int i = 0; i < 200; ++i)
            EXPECT_FALSE(nameMatches(c.kind, c.pattern, true, longName));
    }
}

TEST(FindName, InvalidUtf16NamesDoNotCrash)
{
    // 0xD800 is a lone high surrogate with no low half after it.
    const QString broken = QStringLiteral("a") + QChar(0xD800) + QStringLiteral("b.txt");
    // ? takes the lone surrogate as one character.
    EXPECT_TRUE(nameMatches(kWild, "a?b.txt", true, broken));
    EXPECT_FALSE(nameMatches(kRegex, "zzz", true, broken));
    // The extension after the last dot is still found.
    EXPECT_TRUE(nameMatches(kExt, "txt", true, broken));
}

} // namespace
