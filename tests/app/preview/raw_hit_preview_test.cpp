// The preview of a RAW hit shows what Recover writes of it. raw-cut.img ends 2,000 bytes into an
// HTML page (a disk copied only in part): the hit runs past the device's end, and both the
// preview and the recovery give the 2,000 bytes the image holds.
#include "app/preview/PreviewSources.h"
#include "disk/recovery/RecoveryWalk.h"
#include "signature/raw/RawHitCopyOut.h"
#include "signature/raw/RawScanJob.h"
#include "signature/sweep/CSignatureScanner.h"
#include "tests/disk/recovery/RecoveryTestTree.h"
#include "tests/support/DriveEntries.h"
#include "tests/support/TestImages.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(RawHitPreview, AHitCutByTheDevicesEndPreviewsAsRecoverWritesIt)
{
    const std::string image = test_images::fixture("raw-cut.img");
    QORVANE_REQUIRE_IMAGE(image, "raw-cut.img");
    const std::string page = test_images::readFile(image + ".page");
    ASSERT_EQ(page.size(), 2000u);

    const auto entries = test_entries::listDriveEntries(image);
    ASSERT_EQ(entries.size(), 1u);

    CSignatureScanner scanner;
    RawScanRequest request;
    request.entryText = entries.front().text;
    request.record = entries.front().record;
    ScanControl control;
    RawScanOutcome outcome = RunRawScan(request, scanner.table(), control);
    ASSERT_TRUE(outcome.root);
    ASSERT_EQ(outcome.root->children.size(), 1u);
    FileNode& hit = *outcome.root->children.front();
    ASSERT_TRUE(hit.name().endsWith(".html")) << hit.name().toStdString();
    ASSERT_GT(hit.size, page.size()); // sized past the device's end
    scanner.adopt(outcome.session);

    const auto content =
        preview::ReadPreview(hit.name(), preview::rawLength(scanner, hit.id), preview::rawFront(scanner, hit.id));
    ASSERT_EQ(content.kind, preview::PreviewContent::Text)
        << (content.error ? content.error->describe() : content.message.toStdString());
    EXPECT_EQ(content.bytes.toStdString(), page);

    QTemporaryDir out;
    hit.marked = 1;
    const RecoveryStats stats = RecoverCheckedNodes(*outcome.root, RawHitCopier(out.path(), outcome.session),
                                                    kRawRecoveryRules, [] { return true; });
    EXPECT_EQ(stats.recovered, 1u);
    EXPECT_EQ(recovery_test::listTree(out.path().toStdString()), std::vector<std::string>{hit.name().toStdString()});
    EXPECT_EQ(test_images::readFile(out.filePath(hit.name()).toStdString()), page);
}

} // namespace
