// The text of a text preview at the preview's bound: a cut inside a UTF-8 character keeps the text
// UTF-8, and the notice says how much is shown.
#include "app/preview/PreviewText.h"

#include <gtest/gtest.h>

namespace {

TEST(PreviewText, CutTextStaysUtf8AndSaysSo)
{
    const QString notice = QStringLiteral("\n\n[Only the first 8 bytes of this file is shown.]");
    struct Case {
        const char* name;
        QByteArray bytes;
        qint64 cutAfterBytes;
        QString shown;
    };
    const Case cases[] = {
        {"cut inside a two-byte character", QByteArray("K\xC3\xB6ln \xC3\xB6\xC3"), 8, QStringLiteral("Köln ö") + notice},
        {"cut inside a four-byte character", QByteArray("\xC3\xB6" "abc\xF0\x9F\x98"), 8, QStringLiteral("öabc") + notice},
        {"cut after a whole character", QByteArray("abcd K\xC3\xB6"), 8, QStringLiteral("abcd Kö") + notice},
        {"a whole file ending in half a character is not UTF-8", QByteArray("K\xC3\xB6ln \xC3\xB6\xC3"), 0,
         QStringLiteral("KÃ¶ln Ã¶Ã")},
        {"a zero byte ends the text before the cut: no notice", QByteArray("ab\0cdefg", 8), 8, QStringLiteral("ab")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(preview::PreviewText(c.bytes, c.cutAfterBytes), c.shown);
    }
}

} // namespace
