// Recovered files stay inside the destination whatever names the disk holds, never follow links,
// and never overwrite each other within one recovery.
#include "platform/DestinationFolder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <functional>
#include <filesystem>
#include <fstream>
#include <sys/resource.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using platform::DestinationFolder;
using platform::ExistingFile;

std::span<const std::byte> bytesOf(const char* text)
{
    return {reinterpret_cast<const std::byte*>(text), std::strlen(text)};
}

// True when `path` lies inside `root` after resolving everything.
bool inside(const std::string& root, const std::string& path)
{
    auto r = std::filesystem::weakly_canonical(root).string();
    auto p = std::filesystem::weakly_canonical(path).string();
    return p.rfind(r + "/", 0) == 0;
}

// Creates a file and returns where below the destination it went ("" when it failed).
std::string createdPath(DestinationFolder& dest, const std::vector<QString>& folders, const QString& name)
{
    auto file = dest.createFile(folders, name, ExistingFile::Replace);
    EXPECT_TRUE(file) << (file ? "" : file.error().describe());
    return file ? file->relativePath() : std::string();
}

TEST(CleanPathComponent, TurnsHostileNamesIntoOneComponent)
{
    struct Case {
        QString name;
        std::string expected;
    } cases[] = {
        {"..", "_.."},      {".", "_."},          {"", "_"},         {"a/b", "a_b"},
        {"a\\b", "a_b"},    {"tab\there", "tab_here"}, {"CON", "CON"}, {"Müller.txt", "Müller.txt"},
        {"Copy (2).jpg", "Copy (2).jpg"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::cleanPathComponent(c.name), c.expected) << c.name.toStdString();

    const std::string longName = platform::cleanPathComponent(QString(300, QChar(u'é')) + ".jpg");
    EXPECT_LE(longName.size(), platform::kMaxComponentBytes);
    EXPECT_TRUE(longName.ends_with(".jpg"));
    EXPECT_TRUE(QString::fromUtf8(longName.c_str()).isValidUtf16());
}

TEST(DestinationFolder, HostileNamesLandInsideTheDestination)
{
    QTemporaryDir dir;
    DestinationFolder dest(dir.path().toStdString());
    const QString names[] = {"..", "a/b", "CON", QString(300, QChar('x')), "/etc/passwd", "."};
    for (const QString& name : names) {
        auto file = dest.createFile({"..", "sub/../../up"}, name, ExistingFile::Replace);
        ASSERT_TRUE(file) << file.error().describe();
        ASSERT_TRUE(file->write(bytesOf("data")));
        ASSERT_TRUE(file->close());
        EXPECT_TRUE(inside(dir.path().toStdString(), file->path())) << file->path();
    }
    EXPECT_FALSE(QFile::exists(QDir(dir.path()).absoluteFilePath("../up")));
}

TEST(DestinationFolder, DoesNotFollowSymbolicLinks)
{
    QTemporaryDir dir;
    QTemporaryDir outside;
    ASSERT_EQ(::symlink(outside.path().toUtf8().constData(), dir.filePath("link").toUtf8().constData()), 0);
    ASSERT_EQ(::symlink(outside.filePath("target").toUtf8().constData(), dir.filePath("file.txt").toUtf8().constData()), 0);
    DestinationFolder dest(dir.path().toStdString());
    EXPECT_FALSE(dest.createFile({"link"}, "a.txt", ExistingFile::Replace));
    EXPECT_FALSE(dest.createFile({}, "file.txt", ExistingFile::Replace));
    EXPECT_TRUE(QDir(outside.path()).isEmpty());
}

// What stands where a folder or the file must go is named: a link is not followed, and is said
// to be a link.
TEST(DestinationFolder, WhatIsInTheWayIsNamed)
{
    struct Case {
        const char* name;
        std::function<void(const QDir&)> plant;
        std::vector<QString> folders;
        const char* reason;
    };
    QTemporaryDir outside;
    const QByteArray elsewhere = outside.path().toUtf8();
    const Case cases[] = {
        {"a link where a folder must go",
         [&](const QDir& d) { ASSERT_EQ(::symlink(elsewhere, d.filePath("docs").toUtf8()), 0); }, {"docs"},
         "a link of that name is in the way"},
        {"a link where the file must go",
         [&](const QDir& d) { ASSERT_EQ(::symlink(elsewhere + "/a.txt", d.filePath("a.txt").toUtf8()), 0); }, {},
         "a link of that name is in the way"},
        {"a file where a folder must go", [](const QDir& d) { QFile(d.filePath("docs")).open(QIODevice::WriteOnly); },
         {"docs"}, "a file of that name is in the way"},
        {"a folder where the file must go", [](const QDir& d) { d.mkdir("a.txt"); }, {},
         "a folder of that name is in the way"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        c.plant(QDir(dir.path()));
        DestinationFolder dest(dir.path().toStdString());
        auto file = dest.createFile(c.folders, "a.txt", ExistingFile::Replace);
        ASSERT_FALSE(file);
        EXPECT_EQ(file.error().reason(), c.reason);
    }
    EXPECT_TRUE(QDir(outside.path()).isEmpty());
}

// Progress is told every piece a write hands to the file system, and every hole, as they reach
// the file: a window follows one long file while it is copied.
TEST(DestinationFolder, WritesTellTheirProgressPieceByPiece)
{
    QTemporaryDir dir;
    std::vector<uint64_t> told;
    DestinationFolder dest(dir.path().toStdString(), [&](uint64_t bytes) { told.push_back(bytes); });
    auto file = dest.createFile({}, "a.bin", ExistingFile::Replace);
    ASSERT_TRUE(file);
    const std::vector<std::byte> data(3 * platform::kWriteProgressPieceBytes + 5);
    ASSERT_TRUE(file->write(data));
    ASSERT_TRUE(file->skip(uint64_t{1} << 30));
    ASSERT_TRUE(file->close());
    const uint64_t piece = platform::kWriteProgressPieceBytes;
    EXPECT_EQ(told, (std::vector<uint64_t>{piece, piece, piece, 5, uint64_t{1} << 30}));
}

TEST(DestinationFolder, SameNameInOneRecoveryGetsANumber)
{
    QTemporaryDir dir;
    DestinationFolder dest(dir.path().toStdString());
    std::vector<std::string> paths;
    for (const char* content : {"first", "second", "third"}) {
        auto file = dest.createFile({"docs"}, "a.txt", ExistingFile::Replace);
        ASSERT_TRUE(file);
        ASSERT_TRUE(file->write(bytesOf(content)));
        paths.push_back(file->path());
    }
    EXPECT_TRUE(paths[0].ends_with("docs/a.txt"));
    EXPECT_TRUE(paths[1].ends_with("docs/a (2).txt"));
    EXPECT_TRUE(paths[2].ends_with("docs/a (3).txt"));
}

// A file and a folder that clean to one name: whichever comes second takes a number, and every
// later file of that folder follows it there.
TEST(DestinationFolder, FileAndFolderOfOneNameBothLand)
{
    QTemporaryDir dir;
    DestinationFolder dest(dir.path().toStdString());
    auto relative = [&](const std::vector<QString>& folders, const QString& name) { return createdPath(dest, folders, name); };
    EXPECT_EQ(relative({}, ".."), "_..");
    EXPECT_EQ(relative({".."}, "x"), "_.. (2)/x");
    EXPECT_EQ(relative({".."}, "y"), "_.. (2)/y");
    EXPECT_EQ(relative({"a/b"}, "z"), "a_b/z");
    EXPECT_EQ(relative({}, "a\\b"), "a_b (2)");
    EXPECT_EQ(relative({"a/b"}, "w"), "a_b/w");
}

// Run as root through sudo, the program gives what it recovers to the user who started it.
TEST(DestinationFolder, RecoveredFilesBelongToTheSudoUser)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to hand files to another user";
    ::setenv("SUDO_UID", "12345", 1);
    ::setenv("SUDO_GID", "12346", 1);
    QTemporaryDir dir;
    DestinationFolder dest(dir.path().toStdString());
    ::unsetenv("SUDO_UID");
    ::unsetenv("SUDO_GID");
    auto file = dest.createFile({"made"}, "a.txt", ExistingFile::Replace);
    ASSERT_TRUE(file);
    for (const char* path : {"made", "made/a.txt"}) {
        struct stat st {};
        ASSERT_EQ(::stat(dir.filePath(path).toUtf8().constData(), &st), 0);
        EXPECT_EQ(st.st_uid, 12345u) << path;
        EXPECT_EQ(st.st_gid, 12346u) << path;
    }
}

TEST(DestinationFolder, ExistingFilesAreReplacedOrRefusedAcrossRecoveries)
{
    QTemporaryDir dir;
    {
        QFile old(dir.filePath("old.bin"));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("previous content");
    }
    DestinationFolder replace(dir.path().toStdString());
    auto file = replace.createFile({}, "old.bin", ExistingFile::Replace);
    ASSERT_TRUE(file);
    ASSERT_TRUE(file->write(bytesOf("new")));
    ASSERT_TRUE(file->close());
    EXPECT_EQ(QFileInfo(dir.filePath("old.bin")).size(), 3);

    DestinationFolder refuse(dir.path().toStdString());
    EXPECT_FALSE(refuse.createFile({}, "old.bin", ExistingFile::Refuse));
    ASSERT_EQ(::mkfifo(dir.filePath("pipe").toUtf8().constData(), 0600), 0);
    EXPECT_FALSE(refuse.createFile({}, "pipe", ExistingFile::Replace)); // never blocks on a FIFO
}

TEST(DestinationFolder, WriteFailuresAreReported)
{
    if (!std::filesystem::exists("/dev/full"))
        GTEST_SKIP() << "/dev/full is not available";
    platform::OutputFile full(::open("/dev/full", O_WRONLY), "/dev/full");
    EXPECT_FALSE(full.write(bytesOf("x")));
}

} // namespace

namespace {

// A FAT or exFAT stick holds "case.txt" and "Case.txt" as one file: names that case-fold equal
// take a number, on files and folders alike, so both files exist afterwards on any destination.
TEST(DestinationFolder, NamesThatDifferOnlyInCaseDoNotShareAFile)
{
    QTemporaryDir dir;
    DestinationFolder dest(dir.path().toStdString());
    auto relative = [&](const std::vector<QString>& folders, const QString& name) { return createdPath(dest, folders, name); };
    EXPECT_EQ(relative({}, "case.txt"), "case.txt");
    EXPECT_EQ(relative({}, "Case.txt"), "Case (2).txt");
    EXPECT_EQ(relative({}, "photo.jpg"), "photo.jpg");
    EXPECT_EQ(relative({}, "Photo.JPG"), "Photo (2).JPG");
    EXPECT_EQ(relative({}, "MÜLLER.TXT"), "MÜLLER.TXT");
    EXPECT_EQ(relative({}, "müller.txt"), "müller (2).txt");
    EXPECT_EQ(relative({"Docs"}, "a.txt"), "Docs/a.txt");
    EXPECT_EQ(relative({"DOCS"}, "b.txt"), "Docs/b.txt"); // the same folder, as the stick sees it
    EXPECT_EQ(relative({}, "docs"), "docs (2)");
}

// An old file in the destination that is a hard link to a file elsewhere: replacing it makes a
// new file under the name; the file elsewhere keeps its bytes and, under sudo, its owner.
TEST(DestinationFolder, ReplacingNeverWritesThroughAHardLink)
{
    QTemporaryDir dir;
    QTemporaryDir outside;
    const std::string victim = outside.filePath("victim").toStdString();
    {
        QFile f(QString::fromStdString(victim));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("keep me");
    }
    if (::link(victim.c_str(), dir.filePath("a.txt").toUtf8().constData()) != 0)
        GTEST_SKIP() << "the temporary folders are on different file systems";
    struct stat before {};
    ASSERT_EQ(::stat(victim.c_str(), &before), 0);
    ::setenv("SUDO_UID", "12345", 1); // as root: hand what is made to this user
    ::setenv("SUDO_GID", "12346", 1);
    DestinationFolder dest(dir.path().toStdString());
    ::unsetenv("SUDO_UID");
    ::unsetenv("SUDO_GID");
    auto file = dest.createFile({}, "a.txt", ExistingFile::Replace);
    ASSERT_TRUE(file);
    ASSERT_TRUE(file->write(bytesOf("recovered")));
    ASSERT_TRUE(file->close());
    QFile outsideFile(QString::fromStdString(victim));
    ASSERT_TRUE(outsideFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(outsideFile.readAll(), QByteArray("keep me"));
    QFile recovered(dir.filePath("a.txt"));
    ASSERT_TRUE(recovered.open(QIODevice::ReadOnly));
    EXPECT_EQ(recovered.readAll(), QByteArray("recovered"));
    struct stat st {};
    ASSERT_EQ(::stat(victim.c_str(), &st), 0);
    EXPECT_EQ(st.st_nlink, 1u);
    EXPECT_EQ(st.st_uid, before.st_uid);
}

// Skipped stretches become holes: the length is right, the blocks are only the data's.
TEST(DestinationFolder, SkippedBytesAreHolesAndSetTheLength)
{
    QTemporaryDir dir;
    DestinationFolder dest(dir.path().toStdString());
    auto file = dest.createFile({}, "sparse.bin", ExistingFile::Replace);
    ASSERT_TRUE(file);
    ASSERT_TRUE(file->write(bytesOf("head")));
    ASSERT_TRUE(file->skip(uint64_t{1} << 30));
    ASSERT_TRUE(file->close());
    struct stat st {};
    ASSERT_EQ(::stat(dir.filePath("sparse.bin").toUtf8().constData(), &st), 0);
    EXPECT_EQ(uint64_t(st.st_size), (uint64_t{1} << 30) + 4);
    EXPECT_LT(uint64_t(st.st_blocks) * 512, uint64_t{1} << 20);
}

} // namespace

namespace {

// A file the destination cannot hold fails with that reason: a length past a file-size limit (as
// FAT has at 4 GiB) when the length is set at close, a hole past the largest offset the
// destination allows (ext4 refuses a petabyte; no file system takes one past 2^63) at once, not
// as an "invalid argument".
TEST(DestinationFolder, ALengthTheDestinationCannotHoldFails)
{
    struct Case {
        const char* name;
        uint64_t hole;
        rlim_t sizeLimit; // RLIM_INFINITY: none
    };
    const Case cases[] = {
        {"past a file-size limit", uint64_t{1} << 20, 4096},
        {"past the largest offset", uint64_t(INT64_MAX), RLIM_INFINITY},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        DestinationFolder dest(dir.path().toStdString());
        auto file = dest.createFile({}, "big.bin", ExistingFile::Replace);
        ASSERT_TRUE(file);
        ASSERT_TRUE(file->write(bytesOf("head")));
        auto previous = std::signal(SIGXFSZ, SIG_IGN);
        rlimit saved{};
        ::getrlimit(RLIMIT_FSIZE, &saved);
        rlimit limited = saved;
        limited.rlim_cur = std::min(c.sizeLimit, saved.rlim_max);
        ::setrlimit(RLIMIT_FSIZE, &limited);
        auto done = file->skip(c.hole);
        if (done)
            done = file->close();
        ::setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previous);
        ASSERT_FALSE(done);
        EXPECT_EQ(done.error().reason(), "the destination cannot hold a file this large");
    }
}

} // namespace

namespace {

// The status flags of the descriptor this process holds open on `path` (from /proc/self/fdinfo);
// -1 when it holds none.
int openFlagsOf(const std::filesystem::path& path)
{
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        if (std::filesystem::read_symlink(entry.path(), error) != path)
            continue;
        std::ifstream info("/proc/self/fdinfo/" + entry.path().filename().string());
        for (std::string key; info >> key;) {
            std::string value;
            info >> value;
            if (key == "flags:")
                return std::stoi(value, nullptr, 8);
        }
    }
    return -1;
}

// O_NONBLOCK would let some destinations answer a write with EAGAIN, which fails the copy.
TEST(DestinationFolder, OutputFilesAreOpenedForBlockingWrites)
{
    QTemporaryDir dir;
    DestinationFolder dest(dir.path().toStdString());
    auto file = dest.createFile({"sub"}, "a.bin", ExistingFile::Replace);
    ASSERT_TRUE(file);
    const int flags = openFlagsOf(std::filesystem::canonical(file->path()));
    ASSERT_NE(flags, -1);
    EXPECT_EQ(flags & O_ACCMODE, O_WRONLY);
    EXPECT_EQ(flags & O_NONBLOCK, 0);
}

} // namespace
