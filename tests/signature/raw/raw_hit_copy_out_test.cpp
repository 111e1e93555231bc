// A RAW recovery through the walk the Recover command runs: every hit is tried, a hit whose name
// exists fails as "already exists" with its name, and a hit with unreadable units comes back with
// zeros in their place and is listed as such.
#include "tests/signature/sweep/SignatureTestSupport.h"

#include "disk/recovery/RecoveryReport.h"
#include "signature/raw/RawHitCopyOut.h"
#include "tests/support/TestImages.h"

#include <QDir>
#include <QFile>

#include <filesystem>

using namespace sigtest;

namespace {

// Adds a marked child under the result root whose id is the index of the hit it stands for, so the
// walk can hand that index to the copier.
FileNode* hitNode(FileNode* root, const char* name, uint64_t index)
{
    auto* node = new FileNode(QString::fromLatin1(name));
    node->id = index;
    node->marked = 1;
    root->AddChild(node);
    return node;
}

RawHit hitAt(uint64_t unit, uint64_t size)
{
    RawHit hit;
    hit.startUnit = unit;
    hit.size = size;
    return hit;
}

TEST(RawHitCopyOut, EveryHitIsTriedAndEveryFailureNamed)
{
    Image image(64 * 512);
    // The byte pattern has period 251 and so does not repeat every 512 bytes: bytes copied from
    // the wrong unit would not match.
    for (size_t i = 0; i < image.bytes.size(); ++i)
        image.bytes[i] = uint8_t(i % 251);
    QTemporaryDir dir;
    const std::string path = image.write(dir);
    // Three hits: unit 1 with 700 bytes, unit 4 with 600 bytes, and units 10 to 17 with 4096
    // bytes.
    auto session = std::make_shared<RawScanSession>(openUnits(path, 0, 1, 64),
                                                    std::vector<RawHit>{hitAt(1, 700), hitAt(4, 600), hitAt(10, 8 * 512)});
    const QString destination = QDir(dir.path()).filePath("out");
    QDir().mkpath(destination);
    {
        // A file already holds the second hit's name, so that hit must fail and the file must keep
        // "kept".
        QFile existing(QDir(destination).filePath("2.png"));
        ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
        existing.write("kept");
    }
    std::unique_ptr<FileNode> root(makeResultRoot());
    hitNode(root.get(), "1.jpeg", 0);
    hitNode(root.get(), "2.png", 1);
    hitNode(root.get(), "3.pdf", 2);
    // The session was opened while the image still had 64 units, so reads past unit 13 fail only
    // during the copy.
    std::filesystem::resize_file(path, 14 * 512); // units 14 to 17 of the third hit cannot be read

    const RecoveryStats stats =
        RecoverCheckedNodes(*root, RawHitCopier(destination, session), kRawRecoveryRules, [] { return true; });
    // Of 3 hits, only "2.png" fails, which leaves 2 recovered; "3.pdf" counts as recovered and is
    // also listed as unreadable.
    EXPECT_EQ(stats.recovered, 2u);
    ASSERT_EQ(stats.failures.size(), 1u);
    EXPECT_EQ(stats.failures[0].path, QStringLiteral("2.png"));
    EXPECT_EQ(stats.failures[0].reason, QStringLiteral("already exists"));
    ASSERT_EQ(stats.unreadable.size(), 1u);
    EXPECT_EQ(stats.unreadable[0].path, QStringLiteral("3.pdf"));
    EXPECT_EQ(stats.unreadable[0].reason, QStringLiteral("4 unreadable units written as zeros"));

    const auto bytesAt = [&](size_t from, size_t count) {
        return std::string(reinterpret_cast<const char*>(image.bytes.data()) + from, count);
    };
    EXPECT_EQ(test_images::readFile(QDir(destination).filePath("1.jpeg").toStdString()), bytesAt(512, 700));
    EXPECT_EQ(test_images::readFile(QDir(destination).filePath("2.png").toStdString()), "kept");
    // 2048 bytes from offset 5120 (units 10 to 13), then 2048 zeros, which together make up the
    // hit's 4096 bytes.
    EXPECT_EQ(test_images::readFile(QDir(destination).filePath("3.pdf").toStdString()),
              bytesAt(10 * 512, 4 * 512) + std::string(4 * 512, '\0'));
    // The message counts only the failure, not the unreadable hit, so it reads 1 of 3.
    EXPECT_TRUE(RecoveryEndMessage(stats).startsWith("1 of 3 marked files could not be recovered.\n\n2.png: already exists"));
}

} // namespace
