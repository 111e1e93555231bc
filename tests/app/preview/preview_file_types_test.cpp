// The name tests that choose the preview window: substring matches, table order, and the
// lower-casing of the caller's copy.
#include "app/preview/PreviewFileTypes.h"

#include <gtest/gtest.h>

namespace {

struct NameCase {
    const char* name;
    bool text;
    int picture;
};

TEST(PreviewFileTypes, ChoosesByExtensionTables)
{
    const NameCase cases[] = {
        {"readme.txt", true, 0},
        {"Photo.JPG", false, 3},
        {"a.bmp.png", false, 4},       // table order decides, not the position in the name
        {"a.png.bmp", false, 4},
        {"x.wbmp", false, 9},          // ".wbmp" does not contain ".bmp"
        {"doc.tiff", false, 6},
        {"scan.TIF", false, 6},
        {"logo.gif", false, 2},
        {"photo.jpeg", false, 3},
        {"shot.tga", false, 7},
        {"app.ico", false, 5},
        {"arrow.cur", false, 5},
        {"clip.wmf", false, 10},
        {"clip.emf", false, 10},
        {"old.pcx", false, 8},
        {"readme.txt.jpg", true, 3},   // both tables match; the caller tries text first
        {"page.html", true, 0},        // ".htm"
        {"model.stl", true, 0},        // ".st"
        {"scan.djvu", true, 0},        // ".dj"
        {"backup.old.zip", true, 0},   // ".old"
        {"App.Manifest", true, 0},
        {"entries.svn-base", true, 0},
        {"archive.zip", false, 0},
        {"noextension", false, 0},
        {"", false, 0},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.name);
        QString forText = QString::fromUtf8(c.name);
        QString forPicture = forText;
        EXPECT_EQ(preview::IsTextFile(forText), c.text);
        EXPECT_EQ(preview::GetImageType(forPicture), c.picture);
    }
}

TEST(PreviewFileTypes, LowerCasesTheCallersCopyInPlace)
{
    QString name = QStringLiteral("Photo.JPG");
    const QString kept = name;
    EXPECT_FALSE(preview::IsTextFile(name));
    EXPECT_EQ(name, QStringLiteral("photo.jpg"));
    EXPECT_EQ(kept, QStringLiteral("Photo.JPG"));

    QString other = QStringLiteral("ÄRGER.BMP");
    EXPECT_EQ(preview::GetImageType(other), 1);
    EXPECT_EQ(other, QStringLiteral("ärger.bmp"));
}

} // namespace
