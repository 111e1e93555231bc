// The bounded preview read: which window a file goes to, how many bytes are asked of the
// reader, and what a failed, short or over-long read gives.
#include "app/preview/PreviewReader.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using preview::PreviewContent;

// The cases put the text bound at kMiB and the picture limit at 64 kMiB: a text file of exactly
// kMiB is read whole, and a picture of 64 MiB is read while one byte more is refused.
constexpr uint64_t kMiB = 1024 * 1024;
constexpr uint64_t kGiB = 1024 * kMiB;

// A file of `sizeBytes` bytes; records every amount asked of it.
struct FakeFile {
    uint64_t sizeBytes = 0;
    // Every maxBytes in call order; an empty list means the reader was never called.
    std::vector<uint64_t> asked;

    preview::ReadFront reader()
    {
        return [this](uint64_t maxBytes) -> platform::Result<QByteArray> {
            asked.push_back(maxBytes);
            // Capping at the file size gives exactly what a whole file holds: a 10-byte file asked
            // for 10 returns 10, and a 5 GiB file asked for 1 MiB returns 1 MiB.
            const uint64_t n = std::min(maxBytes, sizeBytes);
            return QByteArray(static_cast<qsizetype>(n), 'a');
        };
    }
};

TEST(PreviewReader, ReadsABoundedStartOrNothing)
{
    struct Case {
        const char* name;
        uint64_t sizeBytes;
        PreviewContent::Kind kind;
        std::vector<uint64_t> asked;
        bool truncated;
    };
    const Case cases[] = {
        {"Notes.TXT", 10, PreviewContent::Text, {10}, false},
        {"huge.log", 5 * kGiB, PreviewContent::Text, {kMiB}, true},
        {"exact.txt", kMiB, PreviewContent::Text, {kMiB}, false},
        {"photo.jpg", 3000, PreviewContent::Picture, {3000}, false},
        // Both tables match; the text test comes first, so the file goes to the text window.
        {"notes.txt.jpg", 3000, PreviewContent::Text, {3000}, false},
        {"limit.png", 64 * kMiB, PreviewContent::Picture, {64 * kMiB}, false},
        {"huge.jpg", 5 * kGiB, PreviewContent::Refused, {}, false},
        {"over.bmp", 64 * kMiB + 1, PreviewContent::Refused, {}, false},
        {"empty.txt", 0, PreviewContent::Nothing, {}, false},
        {"archive.zip", 5 * kGiB, PreviewContent::Nothing, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh fake per case, so `asked` holds only this case's requests.
        FakeFile file{c.sizeBytes, {}};
        const PreviewContent content = preview::ReadPreview(QString::fromUtf8(c.name), c.sizeBytes, file.reader());
        EXPECT_EQ(content.kind, c.kind);
        EXPECT_EQ(file.asked, c.asked);
        EXPECT_EQ(content.truncated, c.truncated);
        // In each case the name comes back lower-cased, also for refused and Nothing: "Notes.TXT"
        // gives "notes.txt".
        EXPECT_EQ(content.name, QString::fromUtf8(c.name).toLower());
        EXPECT_EQ(content.fileSizeBytes, c.sizeBytes);
        if (!c.asked.empty()) {
            // A single read is expected, and the kept bytes are as long as it asked for, since the
            // fake never returns less than asked up to the file size.
            EXPECT_EQ(static_cast<uint64_t>(content.bytes.size()), c.asked.front());
        }
    }
}

TEST(PreviewReader, RefusalSaysWhyAndKeepsTheFormat)
{
    FakeFile file{5 * kGiB, {}};
    const PreviewContent content = preview::ReadPreview(QStringLiteral("big.tif"), file.sizeBytes, file.reader());
    ASSERT_EQ(content.kind, PreviewContent::Refused);
    EXPECT_EQ(content.format, 6);
    // 5 GiB is 5 × 1024 = 5120 MiB, written with one decimal; the limit is shown as 64 MiB.
    EXPECT_TRUE(content.message.contains(QStringLiteral("5120.0 MiB"))) << content.message.toStdString();
    EXPECT_TRUE(content.message.contains(QStringLiteral("64 MiB")));
    EXPECT_TRUE(content.bytes.isEmpty());
}

TEST(PreviewReader, FailedAndShortReadsAreFailures)
{
    // The reader's error is carried through as content.error, with its code.
    const auto failing = [](uint64_t) -> platform::Result<QByteArray> {
        return platform::fail(platform::Error::fromCode(platform::win::InvalidParameter, "not a file record"));
    };
    PreviewContent content = preview::ReadPreview(QStringLiteral("a.txt"), 100, failing);
    EXPECT_EQ(content.kind, PreviewContent::Failed);
    ASSERT_TRUE(content.error);
    EXPECT_EQ(content.error->code, platform::win::InvalidParameter);

    const auto shortRead = [](uint64_t maxBytes) -> platform::Result<QByteArray> {
        // Half of what is asked: for the 100-byte a.png that is 50 of 100 bytes, which gives
        // Failed with HandleEof and keeps none of the 50.
        return QByteArray(static_cast<qsizetype>(maxBytes / 2), 'x');
    };
    content = preview::ReadPreview(QStringLiteral("a.png"), 100, shortRead);
    EXPECT_EQ(content.kind, PreviewContent::Failed);
    ASSERT_TRUE(content.error);
    EXPECT_EQ(content.error->code, platform::win::HandleEof);
    EXPECT_TRUE(content.bytes.isEmpty());
}

TEST(PreviewReader, KeepsNoMoreThanAsked)
{
    const auto generous = [](uint64_t maxBytes) -> platform::Result<QByteArray> {
        // 500 bytes more than asked: 540 for the 40-byte a.txt, of which only the first 40 are
        // kept.
        return QByteArray(static_cast<qsizetype>(maxBytes + 500), 'x');
    };
    const PreviewContent content = preview::ReadPreview(QStringLiteral("a.txt"), 40, generous);
    EXPECT_EQ(content.kind, PreviewContent::Text);
    EXPECT_EQ(content.bytes.size(), 40);
}

} // namespace
