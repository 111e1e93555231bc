// Windows metafiles drawn through libwmf: a metafile made here draws at its size with its
// colours; enhanced metafiles and damaged files give no picture and neither crash nor hang.
#include "app/picturedecoder/WmfDecoder.h"

#include "tests/app/picturedecoder/RandomDamage.h"
#include "tests/support/PictureTestBytes.h"

#include <gtest/gtest.h>

namespace {

QByteArray twoHalves()
{
    return picture_bytes::wmf(60, 20, {{QRect(0, 0, 30, 20), qRgb(255, 0, 0)}, {QRect(30, 0, 30, 20), qRgb(0, 0, 255)}});
}

TEST(WmfDecoder, DrawsAMetafileAtItsSize)
{
    const QImage image = preview::DecodeWmf(twoHalves());
    ASSERT_EQ(image.size(), QSize(60, 20));
    EXPECT_EQ(image.pixel(10, 10) | 0xFF000000, qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(50, 10) | 0xFF000000, qRgb(0, 0, 255));
}

TEST(WmfDecoder, RefusesWhatIsNotAWindowsMetafile)
{
    QByteArray emf(88, '\0');
    emf[0] = 1;
    emf.replace(40, 4, " EMF");
    EXPECT_TRUE(preview::LooksLikeEmf(emf));
    EXPECT_FALSE(preview::LooksLikeEmf(twoHalves()));
    const QByteArray cases[] = {emf, {}, QByteArray(4, '\xFF'), QByteArray(200, 'w'), twoHalves().left(30)};
    for (const QByteArray& bytes : cases)
        EXPECT_TRUE(preview::DecodeWmf(bytes).isNull()) << bytes.size();
}

// Headers that would have libwmf allocate gigabytes or draw for seconds (fuzz findings) are refused
// before it reads them; each row breaks one field of a good metafile.
TEST(WmfDecoder, RefusesHeadersThatCostMoreThanTheFileHolds)
{
    struct Case {
        const char* name;
        int offset;
        QByteArray patch;
    };
    const Case cases[] = {
        {"largest record of 1.6 GiB", 22 + 12, QByteArray("\x70\x65\x20\x31", 4)},
        {"largest record one word past the file", 22 + 12, QByteArray()}, // filled in below
        {"bounds inverted left to right", 6, QByteArray("\xB4\x77", 2)},
        {"bounds inverted top to bottom", 8, QByteArray("\xFF\x7F", 2)},
        {"header of 8 words", 22 + 2, QByteArray("\x08\x00", 2)},
    };
    const QByteArray good = twoHalves();
    ASSERT_FALSE(preview::DecodeWmf(good).isNull());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray patch = c.patch;
        if (patch.isEmpty()) {
            const uint32_t words = static_cast<uint32_t>((good.size() - 22) / 2 + 1);
            for (int i = 0; i < 4; ++i)
                patch.append(static_cast<char>(words >> (8 * i)));
        }
        QByteArray bytes = good;
        bytes.replace(c.offset, patch.size(), patch);
        EXPECT_TRUE(preview::DecodeWmf(bytes).isNull());
    }
}

// Damaged metafiles from a disk: random bytes overwritten, the file cut anywhere.
TEST(WmfDecoder, SurvivesRandomDamage)
{
    const QByteArray good = twoHalves();
    ExpectSurvivesRandomDamage(good, preview::DecodeWmf, 20261213, 800, 6);
}

} // namespace
