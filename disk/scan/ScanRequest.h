// What the Scan Disk command hands a scan job: everything it needs from the interface, taken on
// the main thread, so that the job never reads a widget or translates a text.
#pragma once

#include "disk/partitions/PartitionRecord.h"

#include <QString>

#include <optional>

namespace scan_mode {
inline constexpr int Fast = 0;
inline constexpr int Full = 1;
inline constexpr int Raw = 2;
} // namespace scan_mode

struct ScanRequest {
    int mode = scan_mode::Fast;
    QString entryText;                        // the selected drive-tree entry's text
    std::optional<PartitionRecord> partition; // its record; empty for an item without one
    bool rootSelected = false;                // the root item "My computer" was selected
    QString programPath; // the running program, which the message for a denied disk tells how to start as root

    // Translated on the main thread when the scan starts.
    QString totalLabel;       // "Total files"
    QString deletedLabel;     // "Deleted files"
    QString selectDriveText;  // "Select logical drive and press Scan button"
};
