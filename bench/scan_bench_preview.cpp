// scan_bench preview ENTRY ID [--mode fast|full|raw]: scans drive entry ENTRY (fast when no mode
// is given), then previews the found file with id ID (FAT: first cluster, NTFS: record number,
// RAW: hit index) the way the Preview command does: the same bounded read, and pictures decoded
// by the picture decoder program. Prints `text: N bytes`, `picture: WxH` or `failed: REASON`, so a
// hostile file can be checked without a display.
#include "app/preview/PictureDecodeJob.h"
#include "app/preview/PreviewSources.h"
#include "bench/ScanBenchArgs.h"
#include "bench/ScanBenchVerbs.h"
#include "disk/tree/FileMarks.h"
#include "disk/scan/FileScanJob.h"
#include "signature/sweep/CSignatureScanner.h"
#include "signature/raw/RawScanJob.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <charconv>
#include <cstdio>

namespace {

const FileNode* findFile(FileNode* root, uint64_t id)
{
    const FileNode* found = nullptr;
    ForEachDescendant(root, [&](FileNode* node) {
        if (found == nullptr && !node->isFolder && node->id == id)
            found = node;
    });
    return found;
}

// What the picture window would show.
preview::DecodedPicture decode(const preview::PreviewContent& content)
{
    preview::DecodedPicture result;
    PictureDecodeJob job;
    QEventLoop loop;
    QObject::connect(&job, &PictureDecodeJob::finished, &loop, [&](const preview::DecodedPicture& picture) {
        result = picture;
        loop.quit();
    });
    job.start(content.bytes, content.format);
    loop.exec();
    return result;
}

int report(const preview::PreviewContent& content)
{
    switch (content.kind) {
    case preview::PreviewContent::Nothing:
        std::printf("failed: nothing to preview (an empty file, or a name that is neither text nor a picture)\n");
        return 1;
    case preview::PreviewContent::Refused:
        std::printf("failed: %s\n", content.message.toUtf8().constData());
        return 1;
    case preview::PreviewContent::Failed:
        std::printf("failed: %s\n", content.error ? content.error->message().c_str() : "the read failed");
        return 1;
    case preview::PreviewContent::Text:
        std::printf("text: %lld bytes\n", static_cast<long long>(content.bytes.size()));
        return 0;
    case preview::PreviewContent::Picture:
        break;
    }
    const preview::DecodedPicture picture = decode(content);
    if (picture.image.isNull()) {
        const QString reason =
            picture.detail.isEmpty() ? picture.text.english() : picture.text.english() + u' ' + picture.detail.english();
        std::printf("failed: %s\n", reason.toUtf8().constData());
        return 1;
    }
    std::printf("picture: %dx%d\n", picture.image.width(), picture.image.height());
    return 0;
}

// Previews the found file with id `id` of the scan that left `source` (and `rawHits` after a RAW
// scan), through the reader the Preview command would choose.
int previewFound(FileNode* root, uint64_t id, const FoundFileSource& source,
                 std::shared_ptr<const RawScanSession> rawHits)
{
    const FileNode* node = findFile(root, id);
    if (node == nullptr) {
        std::fprintf(stderr, "scan_bench: no found file has id %llu\n", static_cast<unsigned long long>(id));
        return 1;
    }
    const auto front = preview::foundFileFront(source, std::move(rawHits), *node);
    if (!front) {
        std::printf("failed: %s\n", front.error().message().c_str());
        return 1;
    }
    return report(preview::ReadPreview(node->name(), node->size, *front));
}

int previewFileScan(const ScanBenchArgs& args, const DriveEntry& entry, uint64_t id)
{
    const ScanRequest request = fileScanRequest(args, entry);
    ScanControl control;
    ScanOutcome outcome = RunFileScan(request, control);
    return previewFound(outcome.root.get(), id, {request.mode, outcome.reader, outcome.ntfsDrive, outcome.fatVolume},
                        nullptr);
}

int previewRawScan(const DriveEntry& entry, uint64_t id)
{
    CSignatureScanner scanner;
    RawScanRequest request;
    request.entryText = entry.text;
    request.record = entry.record;
    ScanControl control;
    RawScanOutcome outcome = RunRawScan(request, scanner.table(), control);
    return previewFound(outcome.root.get(), id, {scan_mode::Raw, ScanReader::None, nullptr, nullptr}, outcome.session);
}

} // namespace

int runPreview(const std::vector<std::string>& args)
{
    const auto parsed = parseScanBenchArgs(args, {});
    if (!parsed || parsed->words.size() != 1)
        return kWrongArguments;
    const std::string& word = parsed->words.front();
    uint64_t id = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), id);
    const std::string& mode = parsed->mode;
    if (error != std::errc() || end != word.data() + word.size() ||
        (mode != "" && mode != "fast" && mode != "full" && mode != "raw"))
        return kWrongArguments;
    const auto entry = findDriveEntry(parsed->entry);
    if (!entry)
        return 1;
    static int argc = 1;
    static char name[] = "scan_bench";
    static char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv); // the decoder is found beside this program, and runs from its event loop
    return mode == "raw" ? previewRawScan(*entry, id) : previewFileScan(*parsed, *entry, id);
}
