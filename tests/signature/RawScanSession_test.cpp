// Copy-out and preview reads of hits: exact sizes in whole units, bounded chunks, no overwrite,
// and read or write failures reported with no partial file left behind.
#include "SignatureTestSupport.h"

#include "tests/support/TestImages.h"

#include <QDir>
#include <QFile>

#include <csignal>
#include <sys/resource.h>

using namespace sigtest;

namespace {

// Byte i holds (i * 7 + i / 511) & 0xFF, so a copy that starts at the wrong unit shows up as a
// mismatch. The i * 7 term alone would repeat every 512 bytes, and the i / 511 term breaks that:
// byte 0 is 0 while byte 512 is 3585 & 0xFF = 1.
Image patterned(size_t bytes)
{
    Image image(bytes);
    for (size_t i = 0; i < bytes; ++i)
        image.bytes[i] = uint8_t((i * 7 + i / 511) & 0xFF);
    return image;
}

// Gives the bytes a correct copy must hold, starting at image offset `from`. Nothing is
// bounds-checked, so callers keep from + length within the image.
std::string slice(const Image& image, size_t from, size_t length)
{
    return std::string(reinterpret_cast<const char*>(image.bytes.data()) + from, length);
}

RawHit hitAt(uint64_t unit, uint64_t size)
{
    RawHit hit;
    hit.startUnit = unit;
    hit.size = size;
    return hit;
}

} // namespace

TEST(RawScanSession, CopiesExactlyTheHitsBytes)
{
    struct Case {
        const char* what;
        uint32_t sectorsPerUnit;
        uint64_t partitionStart;
        RawHit hit;
    };
    // Sizes sit around unit edges: a single byte, whole units, a partial last unit after many full
    // ones, a start shifted by a partition, 2048-byte units, and one case that needs more than one
    // copy chunk.
    const Case cases[] = {
        {"one byte", 1, 0, hitAt(3, 1)},
        {"exactly 512 x 4", 1, 0, hitAt(3, 2048)},
        {"512 x 512 + 100", 1, 0, hitAt(1, 512 * 512 + 100)},
        {"inside a partition", 1, 8, hitAt(2, 777)},
        {"optical 5000 bytes", 4, 0, hitAt(1, 5000)},
        {"larger than one copy chunk", 1, 0, hitAt(5, (20 << 20) + 3)},
    };
    // The image is 21 MiB + 4096 bytes so the largest hit fits: unit 5 starts at byte 2560, and
    // 2560 + 20 MiB + 3 ends before the image does.
    const Image image = patterned((21 << 20) + 4096);
    QTemporaryDir dir;
    const std::string path = image.write(dir);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Bytes per unit: 512 for disks, and 4 × 512 = 2048 for the optical case, whose unit 1
        // therefore starts at byte 2048.
        const uint32_t ub = c.sectorsPerUnit * 512;
        RawScanSession session(openUnits(path, c.partitionStart, c.sectorsPerUnit, image.bytes.size() / ub),
                               {c.hit});
        // Each case writes to a file named after itself, so no save runs into an earlier case's
        // file.
        const QString out = QDir(dir.path()).filePath(QString::fromLatin1(c.what));
        ASSERT_TRUE(session.SaveHit(out, 0).has_value());
        // Unit numbers count from the partition start, so the partition case reads from (8 + 2) ×
        // 512 = 5120.
        const size_t from = size_t((c.partitionStart + c.hit.startUnit) * ub);
        EXPECT_EQ(test_images::readFile(out.toStdString()), slice(image, from, size_t(c.hit.size)));
        auto preview = session.ReadHit(0, 1000);
        ASSERT_TRUE(preview.has_value());
        // The preview is capped at 1000 bytes: the one-byte hit previews 1 byte, and every other
        // case previews 1000.
        EXPECT_EQ(preview->toStdString(), slice(image, from, size_t(std::min<uint64_t>(c.hit.size, 1000))));
    }
}

TEST(RawScanSession, NeverOverwritesAndReportsFailures)
{
    const Image image = patterned(64 * 512);
    QTemporaryDir dir;
    // The second hit starts at unit 60 and covers 10 units, ending at unit 70 of a 64-unit image.
    RawScanSession session(openUnits(image.write(dir), 0, 1, 64), {hitAt(2, 600), hitAt(60, 10 * 512)});
    const QString out = QDir(dir.path()).filePath("1.jpeg");

    ASSERT_TRUE(session.SaveHit(out, 0).has_value());
    // Saving to a path that already exists must fail. The check on the next lines shows the first
    // file still holds unit 2's 600 bytes, which start at byte 1024.
    auto again = session.SaveHit(out, 0);
    ASSERT_FALSE(again.has_value());
    EXPECT_EQ(again.error().kind, RawCopyError::Create);
    EXPECT_EQ(again.error().messageText(), "Error creating file to recovery");
    EXPECT_EQ(test_images::readFile(out.toStdString()), slice(image, 1024, 600));

    // The second hit runs past the end of the image: a short copy is a failure, and no partial
    // file passes for a recovered one.
    const QString past = QDir(dir.path()).filePath("2.pdf");
    auto shortRead = session.SaveHit(past, 1);
    ASSERT_FALSE(shortRead.has_value());
    EXPECT_EQ(shortRead.error().kind, RawCopyError::Read);
    EXPECT_FALSE(QFile::exists(past));
    // The preview of the short hit fails too, even with no size cap.
    EXPECT_FALSE(session.ReadHit(1, UINT64_MAX).has_value());

    // Index 2 is past the two hits, so the save fails before any file is created.
    auto noHit = session.SaveHit(QDir(dir.path()).filePath("3.zip"), 2);
    ASSERT_FALSE(noHit.has_value());
    EXPECT_EQ(noHit.error().kind, RawCopyError::NoSuchHit);
    EXPECT_FALSE(QFile::exists(QDir(dir.path()).filePath("3.zip")));
}

TEST(RawScanSession, AFailedWriteIsAFailure)
{
    const Image image = patterned(64 * 512);
    QTemporaryDir dir;
    RawScanSession session(openUnits(image.write(dir), 0, 1, 64), {hitAt(0, 20 * 512)});
    const QString out = QDir(dir.path()).filePath("1.pdf");

    // A file-size limit below the hit's size makes the write fail with EFBIG.
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    // The soft file-size limit drops to 4096 bytes, below the hit's 20 × 512 = 10240. SIGXFSZ is
    // ignored so the over-limit write returns an error instead of ending the process.
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit limited = saved;
    limited.rlim_cur = 4096;
    setrlimit(RLIMIT_FSIZE, &limited);
    auto result = session.SaveHit(out, 0);
    // The old limit and signal handler are put back before any ASSERT can return early, so later
    // tests run unrestricted.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);

    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error().kind, RawCopyError::Write);
    EXPECT_FALSE(QFile::exists(out));
}
