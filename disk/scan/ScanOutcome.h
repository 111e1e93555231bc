// What a fast or full scan hands back to the main thread: the new found-file tree, its counts,
// the message boxes the scan would have shown (in order), and the open readers that Preview and
// Recover use afterwards.
#pragma once

#include "disk/tree/FileNode.h"
#include "disk/partitions/PartitionRecord.h"
#include "platform/Device.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class CNTFSDrive;
struct FatVolume;

enum class ScanMessageIcon { None, Exclamation, Hand };

struct ScanMessageBox {
    QString text;
    QString caption;
    ScanMessageIcon icon = ScanMessageIcon::None;
};

// Which reader a scan (re)opened: the dialog replaces only that one's state, and the scan's files
// are read back by it alone (ChooseFileReader).
enum class ScanReader { None, Fat, Ntfs };

struct ScanOutcome {
    std::unique_ptr<FileNode> root;  // "Deleted files" and everything found below it
    uint64_t recordsSeen = 0;        // NTFS records examined, or FAT directory slots
    uint64_t filesListed = 0;        // file nodes added
    std::vector<ScanMessageBox> messages;
    bool stoppedEarly = false;       // a stop, Cancel, failed read or shutdown ended the sweep

    // The reader state left for Preview and Recover. `reader` says which one this scan replaced;
    // the pointer is null when its device or volume could not be opened.
    ScanReader reader = ScanReader::None;
    platform::DevicePtr device;
    std::shared_ptr<CNTFSDrive> ntfsDrive;
    std::shared_ptr<FatVolume> fatVolume;

    // The labels the status bar shows with the counts.
    QString totalLabel;
    QString deletedLabel;
};

// Shown when a fast or full scan finds no FAT or NTFS volume where the entry points (ext2/3/4,
// btrfs, XFS, exFAT, an optical disc, ...), instead of an empty result with no word why.
ScanMessageBox NotFatOrNtfsMessage();

// Shown when an entry taken for FAT by its partition type (or a whole disk's OEM name) holds a
// boot sector no FAT driver would mount (`reason` names the field, e.g. "it gives 0 reserved sectors, ..."), instead of an empty result.
ScanMessageBox UnusableFatBootSectorMessage(const QString& reason);

// A status-bar count: the label, ": " and the number ("Total files: 12").
QString countPaneText(const QString& label, uint64_t count);
