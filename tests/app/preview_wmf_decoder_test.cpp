// Windows metafiles drawn through libwmf: a metafile made here draws at its size with its
// colours; enhanced metafiles and damaged files give no picture and neither crash nor hang.
#include "app/WmfDecoder.h"

#include "tests/app/RandomDamage.h"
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

// Damaged metafiles from a disk: random bytes overwritten, the file cut anywhere.
TEST(WmfDecoder, SurvivesRandomDamage)
{
    const QByteArray good = twoHalves();
    ExpectSurvivesRandomDamage(good, preview::DecodeWmf, 20261213, 800, 6);
}

} // namespace
