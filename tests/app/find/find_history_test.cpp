// The pattern history's stored value: the confirmed text first, at most five entries.
#include "app/find/FindMarkHistory.h"

#include <gtest/gtest.h>

#include <QSettings>
#include <QTemporaryDir>

namespace {

TEST(FindHistory, KeepsTheConfirmedTextAndTheFirstOtherEntries)
{
    // The stored string is the confirmed text first, then the list's other entries, each followed
    // by ;, five entries at most: c with a, b, c gives c; then a;b;.
    struct Case {
        const char* label;
        QString text;
        QStringList list;
        QString stored;
    } cases[] = {
        {"new text drops the entry that sorts last", "a", {"b", "c", "d", "e", "f"}, "a;b;c;d;e;"},
        {"confirming an entry again moves it first", "c", {"a", "b", "c"}, "c;a;b;"},
        {"a list is stored as typed", "txt; pdf; exe;", {}, "txt; pdf; exe;;"},
        {"empty text leaves room for four others", "", {"a", "b", "c", "d", "e"}, ";a;b;c;d;"},
        {"letter case makes two entries", "Txt", {"txt"}, "Txt;txt;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(PatternHistoryValue(c.text, c.list), c.stored);
    }
}

TEST(FindHistory, RoundTripsThroughTheProfileFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.path());
    // Reading splits on ;, drops empty pieces, keeps blanks and commas and keeps stored order; an
    // empty value gives an empty list.
    WritePatternHistory("txt; pdf; exe;;;a,b;");
    EXPECT_EQ(ReadPatternHistory(), QStringList({"txt", " pdf", " exe", "a,b"}));
    WritePatternHistory("");
    EXPECT_TRUE(ReadPatternHistory().isEmpty());
}

} // namespace
