// Copy-out and preview reads of hits: exact sizes in whole units, bounded chunks, no overwrite,
// hits clipped to the device's end, unreadable units written as zeros and counted, and write
// failures reported with no partial file left behind.
#include "tests/signature/sweep/SignatureTestSupport.h"

#include "tests/support/TestImages.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace sigtest;

namespace {

Image patterned(size_t bytes)
{
    Image image(bytes);
    for (size_t i = 0; i < bytes; ++i)
        image.bytes[i] = uint8_t((i * 7 + i / 511) & 0xFF);
    return image;
}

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
    const Case cases[] = {
        {"one byte", 1, 0, hitAt(3, 1)},
        {"exactly 512 x 4", 1, 0, hitAt(3, 2048)},
        {"512 x 512 + 100", 1, 0, hitAt(1, 512 * 512 + 100)},
        {"inside a partition", 1, 8, hitAt(2, 777)},
        {"optical 5000 bytes", 4, 0, hitAt(1, 5000)},
        {"larger than one copy chunk", 1, 0, hitAt(5, (20 << 20) + 3)},
    };
    const Image image = patterned((21 << 20) + 4096);
    QTemporaryDir dir;
    const std::string path = image.write(dir);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const uint32_t ub = c.sectorsPerUnit * 512;
        RawScanSession session(openUnits(path, c.partitionStart, c.sectorsPerUnit, image.bytes.size() / ub),
                               {c.hit});
        const QString out = QDir(dir.path()).filePath(QString::fromLatin1(c.what));
        ASSERT_TRUE(session.SaveHit(out, 0).has_value());
        const size_t from = size_t((c.partitionStart + c.hit.startUnit) * ub);
        EXPECT_EQ(test_images::readFile(out.toStdString()), slice(image, from, size_t(c.hit.size)));
        auto preview = session.ReadHit(0, 1000);
        ASSERT_TRUE(preview.has_value());
        EXPECT_EQ(preview->toStdString(), slice(image, from, size_t(std::min<uint64_t>(c.hit.size, 1000))));
    }
}

TEST(RawScanSession, NeverOverwritesAndReportsFailures)
{
    const Image image = patterned(64 * 512);
    QTemporaryDir dir;
    RawScanSession session(openUnits(image.write(dir), 0, 1, 64), {hitAt(2, 600), hitAt(60, 10 * 512)});
    const QString out = QDir(dir.path()).filePath("1.jpeg");

    ASSERT_TRUE(session.SaveHit(out, 0).has_value());
    auto again = session.SaveHit(out, 0);
    ASSERT_FALSE(again.has_value());
    EXPECT_EQ(again.error().kind, RawCopyError::Create);
    EXPECT_EQ(again.error().error.reason(), "already exists");
    EXPECT_EQ(test_images::readFile(out.toStdString()), slice(image, 1024, 600));

    auto noHit = session.SaveHit(QDir(dir.path()).filePath("3.zip"), 2);
    ASSERT_FALSE(noHit.has_value());
    EXPECT_EQ(noHit.error().kind, RawCopyError::NoSuchHit);
    EXPECT_FALSE(QFile::exists(QDir(dir.path()).filePath("3.zip")));
}

namespace {

// Where the signal handler below moves the destination folder and what it puts in its place.
struct MovedFolder {
    char from[512];
    char to[512];
    char userFile[512];
    bool moved;
};
MovedFolder movedFolder{};

// Runs when the copy first goes past the file-size limit, just before its write fails: the
// destination folder is renamed and a new folder with the user's own file of the hit's name takes
// its path (as a user's file manager might do meanwhile). Only async-signal-safe calls.
void moveFolderAway(int)
{
    if (movedFolder.moved)
        return;
    movedFolder.moved = true;
    const int savedErrno = errno;
    ::rename(movedFolder.from, movedFolder.to);
    ::mkdir(movedFolder.from, 0700);
    const int fd = ::open(movedFolder.userFile, O_WRONLY | O_CREAT | O_EXCL, 0600);
    (void)!::write(fd, "user's own", 10);
    ::close(fd);
    errno = savedErrno;
}

} // namespace

TEST(RawScanSession, AFailedWriteIsAFailure)
{
    struct Case {
        const char* what;
        bool folderMovedMeanwhile;
    };
    for (const Case c : {Case{"folder in place", false}, Case{"folder renamed and replaced by path", true}}) {
        SCOPED_TRACE(c.what);
        const Image image = patterned(64 * 512);
        QTemporaryDir dir;
        RawScanSession session(openUnits(image.write(dir), 0, 1, 64), {hitAt(0, 20 * 512)});
        const QString destination = QDir(dir.path()).filePath("out");
        const QString moved = QDir(dir.path()).filePath("moved");
        ASSERT_TRUE(QDir().mkpath(destination));
        const QString out = QDir(destination).filePath("1.pdf");
        std::snprintf(movedFolder.from, sizeof movedFolder.from, "%s", destination.toUtf8().constData());
        std::snprintf(movedFolder.to, sizeof movedFolder.to, "%s", moved.toUtf8().constData());
        std::snprintf(movedFolder.userFile, sizeof movedFolder.userFile, "%s", out.toUtf8().constData());
        movedFolder.moved = false;

        // A file-size limit below the hit's size makes the write fail with EFBIG (after SIGXFSZ).
        auto previous = std::signal(SIGXFSZ, c.folderMovedMeanwhile ? moveFolderAway : SIG_IGN);
        rlimit saved{};
        getrlimit(RLIMIT_FSIZE, &saved);
        rlimit limited = saved;
        limited.rlim_cur = 4096;
        setrlimit(RLIMIT_FSIZE, &limited);
        auto result = session.SaveHit(out, 0);
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previous);

        ASSERT_FALSE(result.has_value());
        EXPECT_EQ(result.error().kind, RawCopyError::Write);
        EXPECT_EQ(movedFolder.moved, c.folderMovedMeanwhile);
        if (c.folderMovedMeanwhile) {
            EXPECT_FALSE(QFile::exists(QDir(moved).filePath("1.pdf"))); // the partial copy, where it was made
            EXPECT_EQ(test_images::readFile(out.toStdString()), "user's own");
        } else {
            EXPECT_FALSE(QFile::exists(out));
        }
    }
}

// A hit sized past the device's end (the sweep gives a type's largest size; the image's last
// sector may be partial) holds the bytes up to the end, all of them the device's.
TEST(RawScanSession, HitsAreClippedToTheDevicesEnd)
{
    const Image image = patterned(64 * 512 + 100);
    QTemporaryDir dir;
    RawScanSession session(openUnits(image.write(dir), 0, 1, 65), {hitAt(60, 10 * 512), hitAt(64, 512)});
    struct Case {
        const char* name;
        uint64_t hit;
        size_t from, bytes;
    } cases[] = {{"1.pdf", 0, 60 * 512, 4 * 512 + 100}, {"2.pdf", 1, 64 * 512, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString out = QDir(dir.path()).filePath(c.name);
        auto saved = session.SaveHit(out, c.hit);
        ASSERT_TRUE(saved.has_value());
        EXPECT_EQ(saved->bytes, c.bytes);
        EXPECT_EQ(saved->unreadableUnits, 0u);
        EXPECT_EQ(test_images::readFile(out.toStdString()), slice(image, c.from, c.bytes));
    }
}

// Units that cannot be read (here: the image shrank after the scan opened it) are written as
// zeros and counted; the units around them keep their bytes. The preview shows the same.
TEST(RawScanSession, UnreadableUnitsAreWrittenAsZeros)
{
    const Image image = patterned(64 * 512);
    QTemporaryDir dir;
    const std::string path = image.write(dir);
    RawScanSession session(openUnits(path, 0, 1, 64), {hitAt(2, 10 * 512)});
    std::filesystem::resize_file(path, 6 * 512);
    const QString out = QDir(dir.path()).filePath("1.pdf");
    auto saved = session.SaveHit(out, 0);
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->bytes, 10u * 512);
    EXPECT_EQ(saved->unreadableUnits, 6u);
    const std::string expected = slice(image, 2 * 512, 4 * 512) + std::string(6 * 512, '\0');
    EXPECT_EQ(test_images::readFile(out.toStdString()), expected);
    auto preview = session.ReadHit(0, UINT64_MAX);
    ASSERT_TRUE(preview.has_value());
    EXPECT_EQ(preview->toStdString(), expected);
}
