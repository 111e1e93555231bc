// The name test of a find run: which nodes are looked at, and the extension list, wildcard list
// or regular expression their names must match. Built once per run from the criteria.
#pragma once

#include "app/find/FindMarkSettings.h"

#include <QRegularExpression>
#include <QStringList>

class FileNode;

class FindNameTest {
public:
    explicit FindNameTest(const FindMarkSettings& criteria);
    bool Matches(const FileNode& node) const;

private:
    int kind_;
    bool matchCase_;
    bool lookAtFiles_;
    bool lookAtFolders_;
    QStringList pieces_;
    QRegularExpression regex_;
};

// The pieces of a pattern list such as "txt; pdf; exe;": split at ";", blanks around each piece
// dropped, empty pieces dropped. A pattern without any ";" is one piece, even when empty.
QStringList SplitPatternList(const QString& pattern);
// The text after the name's last "." must equal one of the extensions (given without the dot).
bool MatchExtensionList(const QString& name, const QStringList& extensions, bool matchCase);
bool MatchWildcardList(const QString& name, const QStringList& patterns, bool matchCase);
// Compiles a typed regular expression with bounded matching work: a pattern that would
// backtrack for ever against a long name gives up at once and counts as no match.
QRegularExpression CompileBoundedRegex(const QString& pattern, bool matchCase);
// Searches the name for the expression; an invalid expression matches nothing.
bool MatchRegex(const QString& name, const QRegularExpression& regex);
