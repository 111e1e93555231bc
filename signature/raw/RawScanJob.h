// The RAW scan as a job without widgets: opens the entry's device, loads its free-space map,
// sweeps, and turns the hits into the found-file tree. Everything the interface must show comes
// back in the outcome, in order; the interface commits it on the main thread.
#pragma once

#include "disk/tree/FileNode.h"
#include "disk/partitions/PartitionRecord.h"
#include "disk/scan/ScanControl.h"
#include "signature/freespace/NtfsBitmapSource.h"
#include "signature/raw/RawScanSession.h"
#include "signature/table/SignatureTable.h"

#include <QString>

#include <memory>
#include <vector>

struct RawScanRequest {
    QString entryText;             // the selected drive-tree entry's text
    bool isRoot = false;           // "My computer" is selected
    bool hasRecord = true;         // the entry carries a PartitionRecord
    PartitionRecord record;
    QString selectDriveText;       // Translate("Select logical drive and press Scan button")
};

// One message box the worker would have shown.
struct ScanMessage {
    QString text;
    QString caption;
    bool critical = true;        // the hand icon; else a plain OK box
    bool ownedByDialog = false;  // owned by the main dialog, else without owner
};

struct RawScanOutcome {
    std::unique_ptr<FileNode> root;                // "Deleted files" with one child per hit
    std::vector<ScanMessage> messages;             // in the order the worker met them
    std::shared_ptr<const RawScanSession> session; // device and hits, for copy-out and preview
    QString scannedEntryText;
    uint64_t totalFiles = 0;   // status-bar "Total files": the number of hits
    uint64_t deletedFiles = 0; // status-bar "Deleted files": the nodes made
    bool refused = false;      // "My computer" or no record: nothing was scanned
    bool stopped = false;
};

RawScanOutcome RunRawScan(const RawScanRequest& request, const SignatureTable& table, const ScanControl& control,
                          const NtfsBitmapOpener& ntfsBitmap = defaultNtfsBitmapOpener());
