// The Preview command: the first selected list row is read by the reader that found it (FAT,
// NTFS or the RAW scan's hits), never more than a preview's bounds, and shown in the text or
// picture window.
#include "app/mainwindow/CUndeleteDlg.h"

#include "app/preview/CImageDlg.h"
#include "app/preview/CPreviewDlg.h"
#include "app/preview/PreviewReader.h"
#include "app/preview/PreviewShow.h"
#include "app/preview/PreviewSources.h"
#include "app/results/ResultViews.h"
#include "app/mainwindow/UiServices.h"
#include "disk/ntfs/CNTFSDrive.h"
#include "disk/tree/FileNode.h"
#include "disk/scan/ScanRequest.h"
#include "signature/sweep/CSignatureScanner.h"

namespace {

// The first selected list row when it is a file; a folder has nothing to preview.
const FileNode* selectedFile(const ResultViews& views)
{
    const std::vector<FileNode*> rows = views.SelectedListNodes();
    if (rows.empty() || rows.front() == nullptr || rows.front()->isFolder)
        return nullptr;
    return rows.front();
}

} // namespace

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
    const auto content = preview::ReadPreview(node->name(), node->size, preview::fatFront(fatVolume, node->id));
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
    const auto content = preview::ReadPreview(node->name(), node->size, preview::ntfsFront(ntfsDrive, *record));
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
    ShowPreview(preview::ReadPreview(node->name(), node->size, preview::rawFront(scanner, node->id)), *textPreview,
                *imagePreview, this);
}
