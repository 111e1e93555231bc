// The FAT walk on real file systems: the fixture images (FAT12, FAT16, FAT32 in MBR disks, and
// whole-disk ones whose folders were moved or renamed) against their manifests and The Sleuth
// Kit's listing, and DFTT #6 against its answer key.
#include "disk/fat/FatReader.h"
#include "tests/disk/fat/FatTestVolume.h"
#include "tests/support/TestImages.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QStringList>
#include <QTimeZone>

#include <algorithm>
#include <map>

namespace {

constexpr uint64_t kFixturePartitionOffset = 2048 * 512;

// Files below `node`, keyed by path below the root with "/" separators.
void collectFiles(const FileNode& node, const QString& prefix, std::map<QString, const FileNode*>& out)
{
    for (const FileNode* child : node.children) {
        const QString path = prefix + "/" + child->name();
        if (child->isFolder)
            collectFiles(*child, path, out);
        else
            out[path] = child;
    }
}

// A component as we show it against a name from elsewhere: equal, or a deleted 8.3 name whose
// lost first character we show as a code-page letter ("å" for files, "σ" for folders) and the
// other side as the original letter or "_".
bool sameComponent(const QString& ours, const QString& other)
{
    if (ours.compare(other, Qt::CaseInsensitive) == 0)
        return true;
    const bool lostFirst = ours.startsWith(QChar(0x00E5)) || ours.startsWith(QChar(0x03C3));
    return lostFirst && !other.isEmpty() && ours.mid(1).compare(other.mid(1), Qt::CaseInsensitive) == 0;
}

bool samePath(const QString& ours, const QString& other)
{
    const QStringList a = ours.split('/', Qt::SkipEmptyParts);
    const QStringList b = other.split('/', Qt::SkipEmptyParts);
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (!sameComponent(a[i], b[i]))
            return false;
    }
    return true;
}

const FileNode* findFile(const std::map<QString, const FileNode*>& files, const QString& path)
{
    for (const auto& [ours, node] : files) {
        if (samePath(ours, path))
            return node;
    }
    return nullptr;
}

QString stamp(FileTime t)
{
    constexpr qint64 kUnixEpochSeconds = 11644473600LL;
    const qint64 seconds = qint64(t / 10'000'000) - kUnixEpochSeconds;
    return QDateTime::fromSecsSinceEpoch(seconds, QTimeZone::utc()).toString("yyyy-MM-dd hh:mm:ss");
}

struct Scan {
    FileNode root;
    FatVolume volume;
    std::map<QString, const FileNode*> files;
};

std::unique_ptr<Scan> scanImage(const std::string& path, uint64_t offset)
{
    auto scan = std::make_unique<Scan>();
    auto device = platform::Device::open(path);
    EXPECT_TRUE(device);
    if (!device)
        return scan;
    scan->volume.device = *device;
    scan->volume.partitionOffset = offset;
    auto result = FatScanVolume(scan->volume, scan->root, nullptr);
    EXPECT_TRUE(result) << (result ? "" : result.error().describe());
    collectFiles(scan->root, QString(), scan->files);
    return scan;
}

QStringList readLines(const std::string& path)
{
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
}

struct FixtureImage {
    const char* name;
    uint64_t volumeOffset;
};

void PrintTo(const FixtureImage& image, std::ostream* out) { *out << image.name; }

class FatFixture : public testing::TestWithParam<FixtureImage> {};

TEST_P(FatFixture, FindsEveryDeletedFileOfTheManifest)
{
    const std::string image = test_images::fixture(GetParam().name);
    QORVANE_REQUIRE_IMAGE(image, GetParam().name);
    auto scan = scanImage(image, GetParam().volumeOffset);

    size_t expected = 0;
    for (const QString& line : readLines(image + ".manifest")) {
        const QStringList f = line.split('\t');
        ASSERT_GE(f.size(), 5) << line.toStdString();
        if (f[0] != "deleted" || f[1] != "file")
            continue;
        const QString path = f[2];
        SCOPED_TRACE(path.toStdString());
        const FileNode* node = findFile(scan->files, path);
        // The fixture reused the clusters of the deleted folder /gone: nothing below it is left.
        if (path.startsWith("/gone/")) {
            EXPECT_EQ(node, nullptr);
            continue;
        }
        ++expected;
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->size, f[3].toULongLong());
        EXPECT_EQ(node->id, f[4].toULongLong());
        const QString folder = path.section('/', 0, -2);
        EXPECT_TRUE(samePath(node->sourcePath().mid(1).replace('\\', '/'), folder)) << node->sourcePath().toStdString();
    }
    EXPECT_EQ(scan->files.size(), expected) << "no file beyond the manifest's deleted ones";
    EXPECT_EQ(scan->volume.deletedCount, expected);
    EXPECT_GT(scan->volume.entryCount, expected);
}

TEST_P(FatFixture, AgreesWithTheSleuthKitListing)
{
    const std::string image = test_images::fixture(GetParam().name);
    QORVANE_REQUIRE_IMAGE(image, GetParam().name);
    const QStringList fls = readLines(image + ".fls");
    if (fls.isEmpty())
        GTEST_SKIP() << "no fls listing next to the image (The Sleuth Kit not installed when it was built)";
    auto scan = scanImage(image, GetParam().volumeOffset);

    size_t files = 0;
    for (const QString& line : fls) {
        // r/r * 17:<TAB>path<TAB>written<TAB>accessed<TAB>changed<TAB>created<TAB>size<TAB>uid<TAB>gid
        const QStringList f = line.split('\t');
        ASSERT_GE(f.size(), 7) << line.toStdString();
        if (!f[0].startsWith("r/r *"))
            continue;
        SCOPED_TRACE(f[1].toStdString());
        ++files;
        const FileNode* node = findFile(scan->files, "/" + f[1]);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->size, f[6].toULongLong());
        EXPECT_EQ(stamp(node->modified()), f[2].left(19));
        EXPECT_EQ(stamp(node->created()), f[5].left(19));
    }
    EXPECT_EQ(scan->files.size(), files);
}

// The moved-fat images are whole-disk volumes; in them, moved and renamed folders are live: only
// their own deleted files are listed, under their live paths.
INSTANTIATE_TEST_SUITE_P(Images, FatFixture,
                         testing::Values(FixtureImage{"fat12.img", kFixturePartitionOffset},
                                         FixtureImage{"fat16.img", kFixturePartitionOffset},
                                         FixtureImage{"fat32.img", kFixturePartitionOffset},
                                         FixtureImage{"moved-fat12.img", 0}, FixtureImage{"moved-fat16.img", 0},
                                         FixtureImage{"moved-fat32.img", 0}),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             name = name.substr(0, name.find('.'));
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

TEST(FatFixtureTree, KeepsOnlyFoldersThatLeadToAFile)
{
    const std::string image = test_images::fixture("fat16.img");
    QORVANE_REQUIRE_IMAGE(image, "fat16.img");
    auto scan = scanImage(image, kFixturePartitionOffset);
    QStringList top;
    for (const FileNode* child : scan->root.children) {
        if (child->isFolder)
            top << child->name();
    }
    // Short folder names are shown as stored (upper case). /keep holds only live files and /gone's cluster was reused: neither appears.
    EXPECT_EQ(top, QStringList({"DOCS", QString::fromUtf8("σLD"), "FRAG", "REUSE", "MANY"}));
}

// DFTT #6: a whole-disk FAT16 volume made and deleted in Windows XP.
TEST(FatRealImage, Dftt6MatchesItsAnswerKey)
{
    const std::string image = test_images::shared("dftt-06-fat-undel/6-fat-undel.dd");
    QORVANE_REQUIRE_IMAGE(image, "dftt-06-fat-undel/6-fat-undel.dd (../shared)");
    auto scan = scanImage(image, 0);
    EXPECT_EQ(scan->volume.fatType, 16);

    struct Key { QString path; uint64_t size; const char* md5Contiguous; };
    const Key keys[] = {
        {"/sing.dat", 780, "59b20779f69ff9f0ac5fcd2c38835a79"},
        {"/mult1.dat", 3801, "ffd27bd782bdce67750b6b9ee069d2ef"},
        {"/frag1.dat", 1584, "c4f3b9a0f17d464f4fc61b94ecf6cc21"},
        {"/frag2.dat", 3873, "965370acfa85aa7e26ab04bbd45cdcae"},
        {"/dir1/mult2.dat", 1715, "59cf0e9cd107bc1e75afb7374f6e05bb"},
        {"/dir1/dir2/frag3.dat", 2027, "a7a14ac62f79fdea4056ed5e8bcf97ef"},
    };
    for (const Key& k : keys) {
        SCOPED_TRACE(k.path.toStdString());
        const FileNode* node = findFile(scan->files, k.path);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->size, k.size);
        std::vector<std::byte> bytes(node->size);
        ASSERT_TRUE(FatReadContiguous(scan->volume, uint32_t(node->id), 0, bytes));
        const QByteArray md5 = QCryptographicHash::hash(
            QByteArrayView(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())), QCryptographicHash::Md5);
        EXPECT_EQ(md5.toHex().toStdString(), k.md5Contiguous);
    }
    // The restore-point folder's frag3.dat shares its folder cluster with dir1\dir2, which the
    // walk has already entered; it is not listed twice.
    EXPECT_EQ(scan->files.size(), std::size(keys));
    const FileNode* frag1 = findFile(scan->files, "/frag1.dat");
    ASSERT_NE(frag1, nullptr);
    EXPECT_EQ(frag1->name(), QString::fromUtf8("åRAG1.DAT"));
    EXPECT_EQ(frag1->sourcePath(), "?");
    EXPECT_EQ(stamp(frag1->modified()), "2004-02-14 12:51:16");
    EXPECT_EQ(stamp(frag1->created()), "2004-02-14 12:50:48");
    const FileNode* frag3 = findFile(scan->files, "/dir1/dir2/frag3.dat");
    ASSERT_NE(frag3, nullptr);
    EXPECT_EQ(frag3->sourcePath(), QString::fromUtf8("?\\σIR1\\DIR2"));
}

} // namespace
