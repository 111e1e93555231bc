// The fast and full scan of one drive entry, run on a worker thread without touching a widget:
// FAT entries are walked from the root folder, every other entry is read as NTFS. Returns the
// found-file tree under "Deleted files", the counts, the messages to show, and the open reader.
#pragma once

#include "disk/scan/ScanControl.h"
#include "disk/scan/ScanOutcome.h"
#include "disk/scan/ScanRequest.h"

#include <QString>

// Shown when a disk cannot be opened because access is denied: at start-up and by a scan. It
// tells how to start the program at `programPath` as root with the user's display kept.
QString AdministratorRightsText(const QString& programPath);

// The message a scan shows when its disk cannot be opened.
ScanMessageBox OpenFailureMessage(const platform::Error& error, const QString& programPath);

ScanOutcome RunFileScan(const ScanRequest& request, const ScanControl& control);
