// The Preview command: the first selected list row is read by the reader that found it (FAT,
// NTFS or the RAW scan's hits), never more than a preview's bounds, and shown in the text or
// picture window.
#include "app/CUndeleteDlg.h"

#include "app/CImageDlg.h"
#include "app/CPreviewDlg.h"
#include "app/PreviewFileTypes.h"
#include "app/PreviewReader.h"
#include "app/PreviewShow.h"
#include "app/ResultViews.h"
#include "app/UiServices.h"
#include "disk/CNTFSDrive.h"
#include "disk/FatVolume.h"
#include "disk/FileNode.h"
#include "disk/ScanRequest.h"
#include "signature/CSignatureScanner.h"

#include <limits>
#include <memory>

namespace {

platform::Error invalidNode(const std::string& text)
{
    return platform::Error::fromCode(platform::win::InvalidParameter, text, "preview");
}

std::span<std::byte> bytesOf(QByteArray& bytes)
{
    return {reinterpret_cast<std::byte*>(bytes.data()), static_cast<size_t>(bytes.size())};
}

// A deleted FAT file has lost its chain: its bytes are read contiguously from its first cluster.
preview::ReadFront fatFront(std::shared_ptr<FatVolume> volume, uint64_t firstCluster)
{
    return [volume = std::move(volume), firstCluster](uint64_t maxBytes) -> platform::Result<QByteArray> {
        if (firstCluster > std::numeric_limits<uint32_t>::max())
            return platform::fail(invalidNode("cluster number out of range"));
        QByteArray bytes(static_cast<qsizetype>(maxBytes), '\0');
        auto read = FatReadContiguous(*volume, static_cast<uint32_t>(firstCluster), 0, bytesOf(bytes));
        if (!read)
            return platform::fail(read.error());
        return bytes;
    };
}

// The record was read already; its data stream is followed only as far as the preview needs.
preview::ReadFront ntfsFront(std::shared_ptr<CNTFSDrive> drive, MftRecordBytes record)
{
    return [drive = std::move(drive), record](uint64_t maxBytes) mutable -> platform::Result<QByteArray> {
        QByteArray bytes;
        bool full = maxBytes == 0;
        auto copied = drive->CopyFileData(record, [&](std::span<const std::byte> chunk) -> platform::Result<void> {
            const uint64_t room = maxBytes - static_cast<uint64_t>(bytes.size());
            const size_t take = static_cast<size_t>(std::min<uint64_t>(room, chunk.size()));
            bytes.append(reinterpret_cast<const char*>(chunk.data()), static_cast<qsizetype>(take));
            full = static_cast<uint64_t>(bytes.size()) >= maxBytes;
            if (full) // enough for the preview: the rest of the stream is not read
                return platform::fail(platform::Error::fromCode(platform::win::Success, "preview bound reached"));
            return {};
        });
        if (!copied && !full)
            return platform::fail(copied.error());
        return bytes;
    };
}

preview::ReadFront rawFront(const CSignatureScanner& scanner, uint64_t hitIndex)
{
    return [&scanner, hitIndex](uint64_t maxBytes) -> platform::Result<QByteArray> {
        auto bytes = scanner.ReadHit(hitIndex, maxBytes);
        if (!bytes)
            return platform::fail(bytes.error().error);
        return *bytes;
    };
}

// The first selected list row when it is a file; a folder has nothing to preview.
const FileNode* selectedFile(const ResultViews& views)
{
    const std::vector<FileNode*> rows = views.SelectedListNodes();
    if (rows.empty() || rows.front() == nullptr || rows.front()->isFolder)
        return nullptr;
    return rows.front();
}

} // namespace

bool CUndeleteDlg::IsTextFile(QString& name) { return preview::IsTextFile(name); }

int CUndeleteDlg::GetImageType(QString& name) { return preview::GetImageType(name); }

void CUndeleteDlg::OnPreview()
{
    // The scan's end replaces the tree and the readers: nothing is read while a scan runs.
    if (ScanRunning)
        return;
    if (scanMode == scan_mode::Raw) {
        PreviewRawFile();
        return;
    }
    switch (scanPartition.fsCode) {
    case 12: case 16: case 32: PreviewFatFile(); break;
    case 50: PreviewNtfsFile(); break;
    default: break;
    }
}

void CUndeleteDlg::PreviewFatFile()
{
    const FileNode* node = selectedFile(*resultViews);
    if (node == nullptr || !fatVolume)
        return;
    const auto content = preview::ReadPreview(node->name(), node->size, fatFront(fatVolume, node->id));
    // A FAT read that fails or falls short ends the preview without a word, as FAT reads always did.
    ShowPreview(content, *textPreview, *imagePreview, this);
}

void CUndeleteDlg::PreviewNtfsFile()
{
    const FileNode* node = selectedFile(*resultViews);
    if (node == nullptr || !ntfsDrive || !ntfsDrive->isOpen())
        return;
    // A record that cannot be read previews nothing.
    auto record = ntfsDrive->ReadMftRecord(node->id);
    if (!record)
        return;
    const auto content = preview::ReadPreview(node->name(), node->size, ntfsFront(ntfsDrive, *record));
    if (content.kind == preview::PreviewContent::Failed && content.error) {
        uiServices().messageBox(this, QString::fromStdString(content.error->message()),
                                QStringLiteral("GetLastError"), UiServices::Ok, UiServices::Critical);
        return;
    }
    ShowPreview(content, *textPreview, *imagePreview, this);
}

void CUndeleteDlg::PreviewRawFile()
{
    const FileNode* node = selectedFile(*resultViews);
    if (node == nullptr)
        return;
    const CSignatureScanner& scanner = SignatureScanner();
    // A hit that cannot be read is not reported; nothing is shown.
    ShowPreview(preview::ReadPreview(node->name(), node->size, rawFront(scanner, node->id)), *textPreview,
                *imagePreview, this);
}
