// The FAT walk for deleted files: every folder from the root, live or deleted, is read; each
// deleted file entry (and every entry inside a deleted folder) becomes a file FileNode under
// folder FileNodes for the folders on its path. Folders whose walk found no file are removed
// again, so the caller's parent receives only folders that lead to something. A deleted folder
// entry whose first cluster the allocation table still gives out is the old entry of a moved or
// renamed folder: it is passed over, and the folder is walked as live from its live entry.
//
// Fields of the nodes made here:
//   folder: name = the long name, else the 8 name bytes in CP437 ("OEM") without trailing
//           blanks; isFolder = 1; nothing else.
//   file:   name = the long name, else the 8.3 name in CP1252 ("ANSI"), the 0xE5 of a deleted
//           entry shown as its CP1252 letter; size = the entry's size; created / modified = the
//           entry's creation and write stamps (0 when not a valid date); id = first cluster;
//           sourcePath = "?" then "\\" and each folder name below the root; attributes = the
//           entry's attribute byte.
//
// The walk polls ScanControl::abandoned() only: a user's stop does not cut a FAT walk short.
// Every loop is bounded: a folder's chain ends at a cluster it has already read, at any table
// entry that cannot continue it, and after a failed read; a folder is entered once per walk;
// folders deeper than kFatMaxFolderDepth are not entered.
#pragma once

#include "disk/fat/FatVolume.h"
#include "disk/tree/FileNode.h"
#include "disk/scan/ScanControl.h"

#include <QString>

inline constexpr int kFatMaxFolderDepth = 256;

// Reads the boot sector again, resets the counters and the visited folders, and walks the
// volume from its root, adding what it finds under `parent`. `control` may be null. Fails only
// when the boot sector cannot be read or used; the counters then stay 0.
platform::Result<void> FatScanVolume(FatVolume& volume, FileNode& parent, const ScanControl* control);

// Walks one folder: the FAT12/16 root region when `firstCluster` is 0, else the chain from
// `firstCluster`. `deleted` marks a deleted folder (every entry counts as deleted, and its first
// sector must start with "." and ".."). Returns true when it, or a folder below it, produced a
// file node. `depth` is the folder's depth below the root.
bool FatScanDirectory(FatVolume& volume, uint32_t firstCluster, bool deleted, FileNode& parent,
                      const QString& sourcePath, const ScanControl* control, int depth = 0);
