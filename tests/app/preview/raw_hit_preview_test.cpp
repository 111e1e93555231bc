// The preview of a RAW hit shows what Recover writes of it, also when some of its units cannot be
// read: the readable bytes, and zeros in place of the units that fail, never a failed preview.
#include "app/preview/PreviewSources.h"
#include "disk/recovery/RecoveryWalk.h"
#include "disk/scan/ScanRequest.h"
#include "disk/tree/FileMarks.h"
#include "signature/raw/RawHitCopyOut.h"
#include "signature/raw/RawScanJob.h"
#include "signature/sweep/CSignatureScanner.h"
#include "tests/disk/recovery/RecoveryTestTree.h"
#include "tests/support/DriveEntries.h"
#include "tests/support/TestImages.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

constexpr uint64_t kPartitionStart = 2048;
constexpr uint64_t kJpegUnit = 5990; // raw-odd-disk.img: e.jpg, 5,320 bytes, at partition unit 5990

// raw-odd-disk.img is scanned whole; then the copy shrinks (a device that stops answering, an
// image cut while it is read) so that e.jpg's units from 5994 on cannot be read any more.
TEST(RawHitPreview, AHitWithUnreadableUnitsPreviewsAsRecoverWritesIt)
{
    const std::string image = test_images::fixture("raw-odd-disk.img");
    QORVANE_REQUIRE_IMAGE(image, "raw-odd-disk.img");
    QTemporaryDir work;
    const std::string copy = work.filePath("copy.img").toStdString();
    std::filesystem::copy_file(image, copy);
    const auto entries = test_entries::listDriveEntries(copy);
    ASSERT_EQ(entries.size(), 1u);

    CSignatureScanner scanner;
    RawScanRequest request;
    request.entryText = entries.front().text;
    request.record = entries.front().record;
    ScanControl control;
    RawScanOutcome outcome = RunRawScan(request, scanner.table(), control);
    ASSERT_TRUE(outcome.root);
    FileNode* jpeg = nullptr;
    for (FileNode* hit : outcome.root->children)
        if (hit->name().endsWith(".jpeg"))
            jpeg = hit;
    ASSERT_NE(jpeg, nullptr);
    ASSERT_EQ(jpeg->size, 5320u);
    scanner.adopt(outcome.session);

    const uint64_t firstByte = (kPartitionStart + kJpegUnit) * 512;
    const std::string expected = test_images::readFile(copy).substr(firstByte, 4 * 512) + std::string(5320 - 4 * 512, '\0');
    std::filesystem::resize_file(copy, firstByte + 4 * 512 + 100);

    const auto front =
        preview::foundFileFront({scan_mode::Raw, ScanReader::None, nullptr, nullptr}, scanner.session(), *jpeg);
    ASSERT_TRUE(front);
    const auto content = preview::ReadPreview(jpeg->name(), jpeg->size, *front);
    ASSERT_EQ(content.kind, preview::PreviewContent::Picture)
        << (content.error ? content.error->describe() : content.message.toStdString());
    EXPECT_TRUE(content.bytes.toStdString() == expected);

    QTemporaryDir out;
    SetSubtreeMarked(outcome.root.get(), false);
    jpeg->marked = 1;
    const RecoveryStats stats = RecoverCheckedNodes(*outcome.root, RawHitCopier(out.path(), outcome.session),
                                                    kRawRecoveryRules, [] { return true; });
    EXPECT_EQ(stats.recovered, 1u);
    ASSERT_EQ(stats.unreadable.size(), 1u);
    EXPECT_EQ(stats.unreadable.front().reason, QStringLiteral("7 unreadable units written as zeros"));
    EXPECT_EQ(recovery_test::listTree(out.path().toStdString()), std::vector<std::string>{jpeg->name().toStdString()});
    EXPECT_TRUE(test_images::readFile(out.filePath(jpeg->name()).toStdString()) == expected);
}

} // namespace
