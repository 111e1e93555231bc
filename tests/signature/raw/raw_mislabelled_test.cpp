// The RAW scan of partitions whose type byte or extended-record slot order disagrees with the
// volume: the free-space map is the one of the file system the volume's boot sector names, so
// every deleted sample is carved once and no live one is.
#include "signature/raw/RawScanJob.h"
#include "tests/support/DriveEntries.h"
#include "tests/support/SampleManifest.h"
#include "tests/support/TestImages.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>

namespace {

using sample_manifest::ManifestLine;

std::string md5Of(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex().toStdString();
}

TEST(RawScanJob, MislabelledPartitionsAreSweptThroughTheirVolumesMap)
{
    for (const char* name : {"mistyped.img", "mistyped-ntfs.img", "ebr-emptied.img", "ebr-swapped.img",
                             "ebr-linux.img"}) {
        SCOPED_TRACE(name);
        const std::string image = test_images::fixture(name);
        QORVANE_REQUIRE_IMAGE(image, name);
        const auto manifest = sample_manifest::readManifest(image);
        const auto entries = test_entries::listDriveEntries(image);
        ASSERT_FALSE(entries.empty());
        for (const auto& entry : entries) {
            SCOPED_TRACE(entry.text.toStdString());
            std::vector<ManifestLine> deleted;
            for (const ManifestLine& m : manifest)
                if (m.start == entry.record.startSector && m.deleted)
                    deleted.push_back(m);
            ASSERT_FALSE(deleted.empty());

            RawScanRequest request;
            request.entryText = entry.text;
            request.record = entry.record;
            SignatureTable table;
            ScanControl control;
            RawScanOutcome outcome = RunRawScan(request, table, control);
            EXPECT_TRUE(outcome.messages.empty()) << outcome.messages.front().text.toStdString();
            const auto& hits = outcome.session->hits();
            // As many hits as deleted samples, and each deleted sample begins exactly one of them:
            // a live sample carved would be a hit too many.
            EXPECT_EQ(hits.size(), deleted.size());
            for (const ManifestLine& file : deleted) {
                SCOPED_TRACE(file.name);
                int matches = 0;
                for (size_t i = 0; i < hits.size(); ++i) {
                    auto bytes = outcome.session->ReadHit(i, file.size);
                    ASSERT_TRUE(bytes.has_value());
                    if (hits[i].typeName() == file.type && md5Of(bytes->left(qsizetype(file.size))) == file.md5)
                        ++matches;
                }
                EXPECT_EQ(matches, 1);
            }
        }
    }
}

} // namespace
