// The history of typed find patterns, kept in the profile file (section "FindMark", entry
// "Search Filter") as one text of ";"-terminated entries.
#pragma once

#include <QString>
#include <QStringList>

// The stored entries, empty pieces dropped; blanks inside a piece are kept.
QStringList ReadPatternHistory();
// The value to store after `text` was confirmed: text first, then the list's other entries in
// list order (exact comparison), five entries at most, each followed by ";".
QString PatternHistoryValue(const QString& text, const QStringList& listEntries);
void WritePatternHistory(const QString& value);
