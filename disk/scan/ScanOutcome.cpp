// Status-bar texts of a scan's counts.
#include "disk/scan/ScanOutcome.h"

QString countPaneText(const QString& label, uint64_t count)
{
    return label + QStringLiteral(": ") + QString::number(count);
}

ScanMessageBox NotFatOrNtfsMessage()
{
    return {QStringLiteral("This volume holds neither a FAT nor an NTFS file system (it may be ext2/3/4, btrfs, "
                           "XFS, exFAT or a CD or DVD), so the fast and full scans cannot read it.\nUse the RAW "
                           "scan to find its files by their signatures."),
            QStringLiteral("Scan Disk"), ScanMessageIcon::Exclamation};
}
