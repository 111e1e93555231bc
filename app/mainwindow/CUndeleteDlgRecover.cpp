// The Recover command: checks that something is marked, asks for the destination folder, warns
// when it lies on the scanned partition, copies the marked files on a worker with the "Save"
// progress shown, then clears the marks and opens the destination (or says where it is).
#include "app/mainwindow/CUndeleteDlg.h"

#include "app/dialogs/CSaveDataDlg.h"
#include "app/ProgramProfile.h"
#include "app/results/ResultViews.h"
#include "app/progress/ScanRunner.h"
#include "app/mainwindow/UiServices.h"
#include "disk/ntfs/CNTFSDrive.h"
#include "disk/tree/FileMarks.h"
#include "disk/tree/FileNode.h"
#include "disk/recovery/RecoveryReasons.h"
#include "disk/recovery/RecoveryReport.h"
#include "disk/recovery/RecoverySource.h"
#include "disk/scan/ScanRequest.h"
#include "signature/sweep/CSignatureScanner.h"
#include "signature/raw/RawHitCopyOut.h"
#include "platform/DestinationFolder.h"
#include "platform/MountTable.h"

#include <QDir>
#include <QTreeWidget>
#include <QUrl>

#include <memory>
#include <utility>

QString DestinationFolder;

namespace {

const char* const kBrowseTitle = " Please select a folder to extract ";

// The count the "Save" window shows, kept on the worker: the files tried, and the bytes of the
// files recovered so far plus what is written of the file being copied, so that one long file
// moves the count as well. Posted through the runner's queued, coalesced counts.
class SaveCount {
public:
    explicit SaveCount(const ScanControl& control) : control_(control) {}

    void written(uint64_t bytes)
    {
        inFlight_ += bytes;
        post();
    }
    void fileDone(const CopyOutResult& result)
    {
        ++files_;
        done_ += result.ok ? result.bytesWritten : 0;
        inFlight_ = 0;
        post();
    }

private:
    void post() const { control_.counts(files_, done_ + inFlight_); }

    const ScanControl& control_;
    uint64_t files_ = 0;
    uint64_t done_ = 0;
    uint64_t inFlight_ = 0;
};

// On the worker: the core walk, with the bytes copied so far and the progress steps posted to the
// "Save" window. Closing the main window stops the walk after the file being copied.
RecoveryStats runRecoveryWalk(const FileNode& root, const RecoveryPlan& plan, const ScanControl& control,
                              SaveCount& count)
{
    const FileCopier counted = [&](const FileNode& file) {
        if (control.abandoned())
            return CopyOutResult::failure(QStringLiteral("the recovery was stopped"), file.name());
        CopyOutResult result = plan.copy(file);
        count.fileDone(result);
        return result;
    };
    const RecoveryStep step = [&control] {
        control.step();
        return !control.abandoned();
    };
    return ::RecoverCheckedNodes(root, counted, plan.rules, step);
}

// Nothing can read these files back (the scan's reader is gone): say so rather than report an
// empty recovery as a success.
RecoveryStats unreadableRecovery(FileNode& root)
{
    RecoveryStats none;
    ForEachDescendant(&root, [&](FileNode* node) {
        if (!node->isFolder && node->marked == 1) {
            ++none.failed;
            none.failures.push_back({node->name(), QString::fromLatin1(kScannedDriveGoneReason)});
        }
    });
    return none;
}

} // namespace

void CUndeleteDlg::OnRecover()
{
    // The walk reads the found-file tree and the scan's device, both replaced at a scan's end.
    if (ScanRunning || recovering_)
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
    StartRecovery();
}

std::optional<RecoveryPlan> CUndeleteDlg::PlanCopies(platform::DestinationFolder& destination,
                                                     const QString& folder)
{
    const FoundFileSource source = FoundFiles();
    if (ChooseFileReader(source) == FoundFileReader::RawHits)
        return RecoveryPlan{RawHitCopier(folder, SignatureScanner().session(), destination.writeProgress()),
                            kRawRecoveryRules};
    return PlanRecovery(source, destination);
}

// The copy walk runs on a worker once the "Save" window is on the screen; that window keeps the
// main window's input away until the end sequence has run on the main thread.
void CUndeleteDlg::StartRecovery()
{
    const QString folder = QDir(DestinationFolder).absolutePath();
    auto count = std::make_shared<SaveCount>(EnsureRecoveryRunner().control());
    auto destination = std::make_shared<platform::DestinationFolder>(
        folder.toStdString(), [count](uint64_t bytes) { count->written(bytes); });
    std::optional<RecoveryPlan> plan = PlanCopies(*destination, folder);
    FileNode* root = resultRoot();
    recovering_ = true;
    BeginProgress(*saveProgress, QStringLiteral("Save"));
    ScanRunner::Job job = [this, root, destination, count, plan = std::move(plan)](const ScanControl& control) {
        auto stats = std::make_shared<RecoveryStats>(plan ? runRecoveryWalk(*root, *plan, control, *count)
                                                          : unreadableRecovery(*root));
        return ScanRunner::EndSequence([this, stats] { OnRecoveryEnd(*stats); });
    };
    saveProgress->RunWhenPainted([this, job = std::move(job)] { EnsureRecoveryRunner().start(job); });
}

ScanRunner& CUndeleteDlg::EnsureRecoveryRunner()
{
    if (recoveryRunner != nullptr)
        return *recoveryRunner;
    recoveryRunner = new ScanRunner(nullptr, this);
    saveProgress->FollowSteps(*recoveryRunner);
    connect(recoveryRunner, &ScanRunner::countsChanged, this,
            [this](quint64, quint64 bytes) { saveProgress->ShowCopiedBytes(bytes); });
    // A walk that could not finish (it threw) brings no end sequence: the window still leaves
    // the recovery, with nothing counted.
    connect(recoveryRunner, &ScanRunner::finished, this, [this] {
        if (recovering_)
            OnRecoveryEnd({});
    });
    return *recoveryRunner;
}

void CUndeleteDlg::OnRecoveryEnd(const RecoveryStats& stats)
{
    lastRecovery = stats;
    ClearAllMarks();
    EndSaveProgress();
    if (const QString text = RecoveryEndMessage(lastRecovery); !text.isEmpty())
        uiServices().messageBox(this, text, QStringLiteral("Recover"), UiServices::Ok, UiServices::Critical);
    if (!uiServices().openUrl(QUrl::fromLocalFile(DestinationFolder)))
        uiServices().messageBox(this,
                                QStringLiteral("The recovered files are in:\n%1\n\nNo file manager could be started to "
                                               "show this folder.")
                                    .arg(QDir::toNativeSeparators(QDir(DestinationFolder).absolutePath())),
                                ApplicationBaseName(), UiServices::Ok, UiServices::Information);
    recovering_ = false; // no command runs during the end's message boxes
    if (std::exchange(closeAfterRecovery_, false))
        close();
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

void CUndeleteDlg::EndSaveProgress() { saveProgress->hide(); }
