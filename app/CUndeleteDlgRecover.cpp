// The Recover command: checks that something is marked, asks for the destination folder, warns
// when it lies on the scanned partition, copies the marked files with the "Save" progress shown,
// clears the marks and opens the destination.
#include "app/CUndeleteDlg.h"

#include "app/CSaveDataDlg.h"
#include "app/ResultViews.h"
#include "app/UiServices.h"
#include "disk/CNTFSDrive.h"
#include "disk/FileMarks.h"
#include "disk/FileNode.h"
#include "disk/RecoveryReasons.h"
#include "disk/RecoveryReport.h"
#include "disk/RecoverySource.h"
#include "disk/ScanRequest.h"
#include "signature/CSignatureScanner.h"
#include "signature/RawHitCopyOut.h"
#include "platform/DestinationFolder.h"
#include "platform/MountTable.h"

#include <QApplication>
#include <QDir>
#include <QProgressBar>
#include <QTreeWidget>
#include <QUrl>

QString DestinationFolder;

namespace {

const char* const kBrowseTitle = " Please select a folder to extract ";

} // namespace

void CUndeleteDlg::OnRecover()
{
    // The walk reads the found-file tree and the scan's device, both replaced at a scan's end.
    if (ScanRunning)
        return;
    if (resultRoot() == nullptr || !IsAnyNodeChecked(*resultRoot())) {
        uiServices().messageBox(this, QStringLiteral("Select the files to recover"), QStringLiteral("Alert"));
        return;
    }
    if (DestinationFolder.isEmpty())
        DestinationFolder = QDir::currentPath();
    if (!BrowseForFolder(DestinationFolder, DestinationFolder))
        return;
    if (IsOnScannedDrive(DestinationFolder)) {
        const auto answer = uiServices().messageBox(
            this,
            QStringLiteral("Do you want to restore to the same drive? This reduce the chance of a successful "
                           "recovery."),
            QStringLiteral("Click Cancel to abort or continue at your risk"), UiServices::OkCancel,
            UiServices::Warning, true);
        if (answer == UiServices::AnswerCancel)
            return;
    }

    BeginSaveProgress();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    lastRecovery = RecoverCheckedNodes(resultRoot());
    QApplication::restoreOverrideCursor();

    ClearAllMarks();
    EndSaveProgress();
    if (const QString text = RecoveryEndMessage(lastRecovery); !text.isEmpty())
        uiServices().messageBox(this, text, QStringLiteral("Recover"), UiServices::Ok, UiServices::Critical);
    uiServices().openUrl(QUrl::fromLocalFile(DestinationFolder));
}

RecoveryStats CUndeleteDlg::RecoverCheckedNodes(FileNode* folder)
{
    if (folder == nullptr)
        return {};
    const auto step = [this] { return StepSaveProgress(); };
    if (scanMode == scan_mode::Raw)
        return ::RecoverCheckedNodes(*folder,
                                     RawHitCopier(QDir(DestinationFolder).absolutePath(), SignatureScanner().session()),
                                     kRawRecoveryRules, step);
    platform::DestinationFolder destination(QDir(DestinationFolder).absolutePath().toStdString());
    const RecoverySource source{scanMode, scanPartition.fsCode, ntfsDrive, fatVolume};
    const auto plan = PlanRecovery(source, destination);
    if (!plan) {
        // Nothing can read these files back (the scan's reader is gone): say so rather than
        // report an empty recovery as a success.
        RecoveryStats none;
        ForEachDescendant(folder, [&](FileNode* node) {
            if (!node->isFolder && node->marked == 1) {
                ++none.failed;
                none.failures.push_back({node->name, QString::fromLatin1(kScannedDriveGoneReason)});
            }
        });
        return none;
    }
    return ::RecoverCheckedNodes(*folder, plan->copy, plan->rules, step);
}

bool CUndeleteDlg::BrowseForFolder(QString& path, const QString& initialFolder)
{
    const QString chosen = uiServices().browseForFolder(this, QString::fromLatin1(kBrowseTitle), initialFolder);
    if (chosen.isEmpty())
        return false;
    path = chosen;
    return true;
}

// By device identity: the file system holding the folder against the scanned partition's block
// device. Entry texts name mount points or types on Linux, never a drive to compare by letters.
bool CUndeleteDlg::IsOnScannedDrive(const QString& folder) const
{
    const auto destinationDevice = platform::fileSystemDeviceOf(folder.toStdString());
    if (!destinationDevice)
        return false;
    const auto scanned = scannedPartitionDevice
                             ? scannedPartitionDevice(scanPartition)
                             : platform::partitionDeviceNumber(scanPartition.devicePath, scanPartition.startSector);
    return scanned && *scanned == *destinationDevice;
}

// Every mark goes, in the nodes, their folders' counters and both views.
void CUndeleteDlg::ClearAllMarks()
{
    FileNode* root = resultRoot();
    if (root == nullptr)
        return;
    // A folder marked on its own, with no marked file below it, is not cleared by its files.
    root->marked = 0;
    ForEachDescendant(root, [](FileNode* node) {
        if (node->isFolder)
            node->marked = 0;
    });
    resultViews->ClearAllMarks();
}

// The "Save" progress opens at the drive tree's corner (also while that is hidden), sized
// against the main dialog's client area, created anew for each recovery.
void CUndeleteDlg::BeginSaveProgress()
{
    const QPoint corner = driveTree->mapToGlobal(QPoint(0, 0));
    saveProgress->Begin(corner.x(), corner.y(), client_->width(), client_->height(), QStringLiteral("Save"));
}

bool CUndeleteDlg::StepSaveProgress()
{
    saveProgress->StepIt();
    // No events run during the walk; the bar is painted at once so it moves all the same.
    saveProgress->bar()->repaint();
    return saveProgress->IsRunning();
}

void CUndeleteDlg::EndSaveProgress() { saveProgress->hide(); }
