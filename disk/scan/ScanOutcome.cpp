// Status-bar texts of a scan's counts and the messages of scans that cannot read their volume.
#include "disk/scan/ScanOutcome.h"

// The label and count are joined as they stand, with no number grouping.
QString countPaneText(const QString& label, uint64_t count)
{
    return label + QStringLiteral(": ") + QString::number(count);
}

ScanMessageBox NotFatOrNtfsMessage()
{
    // The text names file systems neither reader handles and points to the RAW scan, under the
    // caption "Scan Disk" with an exclamation icon.
    return {QStringLiteral("This volume holds neither a FAT nor an NTFS file system (it may be ext2/3/4, btrfs, "
                           "XFS, exFAT or a CD or DVD), so the fast and full scans cannot read it.\nUse the RAW "
                           "scan to find its files by their signatures."),
            QStringLiteral("Scan Disk"), ScanMessageIcon::Exclamation};
}

ScanMessageBox UnusableFatBootSectorMessage(const QString& reason)
{
    // `reason` is spliced in before the first full stop, so it should read as a clause without its
    // own final period.
    return {QStringLiteral("This volume's boot sector is no usable FAT boot sector: %1.\nThe volume is damaged or "
                           "holds another file system, so the fast and full scans cannot read it. Use the RAW scan "
                           "to find its files by their signatures.")
                .arg(reason),
            QStringLiteral("Scan Disk"), ScanMessageIcon::Exclamation};
}
