// The RAW scan from the main window: its start on the scan runner, with the request taken from
// the drive tree on the main thread, and its end sequence, which commits the hits for preview and
// recovery and shows them.
#include "app/mainwindow/CUndeleteDlg.h"

#include "app/progress/CProgressDialog.h"
#include "app/results/ResultViews.h"
#include "app/progress/ScanRunner.h"
#include "app/mainwindow/UiServices.h"
#include "disk/scan/ScanRequest.h"
#include "signature/sweep/CSignatureScanner.h"
#include "signature/raw/RawScanJob.h"

#include <memory>

namespace {

const char* const kRawProgressTitle = "Advanced Scan: search by signatures (support 200 file types)";

RawScanRequest rawRequestFrom(const ScanRequest& request)
{
    RawScanRequest raw;
    raw.entryText = request.entryText;
    raw.isRoot = request.rootSelected;
    raw.hasRecord = request.partition.has_value();
    if (request.partition)
        raw.record = *request.partition;
    raw.selectDriveText = request.selectDriveText;
    return raw;
}

} // namespace

void CUndeleteDlg::StartRawScan()
{
    ScanRunner& runner = EnsureScanRunner();
    const ScanRequest request = BeginScan(QString::fromLatin1(kRawProgressTitle));
    // The worker reads the table's enabled set as one snapshot; the scanner outlives every worker.
    const SignatureTable& table = SignatureScanner().table();
    const bool started = runner.start([this, raw = rawRequestFrom(request), &table](const ScanControl& control)
                                          -> ScanRunner::EndSequence {
        auto outcome = std::make_shared<RawScanOutcome>(RunRawScan(raw, table, control));
        return [this, outcome] { OnRawScanEnd(*outcome); };
    });
    ScanRunning = started;
}

void CUndeleteDlg::OnRawScanEnd(RawScanOutcome& outcome)
{
    for (const ScanMessage& box : outcome.messages)
        uiServices().messageBox(box.ownedByDialog ? this : nullptr, box.text, box.caption, UiServices::Ok,
                                box.critical ? UiServices::Critical : UiServices::NoIcon);
    // The hits and their device replace the last RAW scan's, together with the tree made from
    // them: a node's id always names a hit of the session kept beside it.
    SignatureScanner().adopt(outcome.session);
    ShowResultTree(outcome.root.release());
    if (!outcome.refused)
        ShowScanCounts(outcome.totalFiles, outcome.deletedFiles);
    EndScan();
}
