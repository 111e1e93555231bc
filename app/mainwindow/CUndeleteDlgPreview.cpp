// The Preview command: the first selected list row is read by the reader that found it (FAT,
// NTFS or the RAW scan's hits, as ChooseFileReader picks), never more than a preview's bounds, and
// shown in the text or picture window.
#include "app/mainwindow/CUndeleteDlg.h"

#include "app/preview/CImageDlg.h"
#include "app/preview/CPreviewDlg.h"
#include "app/preview/PreviewReader.h"
#include "app/preview/PreviewShow.h"
#include "app/preview/PreviewSources.h"
#include "app/results/ResultViews.h"
#include "app/mainwindow/UiServices.h"
#include "disk/tree/FileNode.h"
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
    const FileNode* node = selectedFile(*resultViews);
    if (node == nullptr)
        return;
    const FoundFileSource source = FoundFiles();
    // No reader left by the scan, or an NTFS record that cannot be read: nothing is shown.
    const auto front = preview::foundFileFront(source, SignatureScanner().session(), *node);
    if (!front)
        return;
    const auto content = preview::ReadPreview(node->name(), node->size, *front);
    // Only an NTFS read says why it failed; a FAT read or a RAW hit that fails ends the preview
    // without a word, as those reads always did.
    if (content.kind == preview::PreviewContent::Failed && content.error &&
        ChooseFileReader(source) == FoundFileReader::Ntfs) {
        uiServices().messageBox(this, QString::fromStdString(content.error->message()),
                                QStringLiteral("GetLastError"), UiServices::Ok, UiServices::Critical);
        return;
    }
    ShowPreview(content, *textPreview, *imagePreview, this);
}
