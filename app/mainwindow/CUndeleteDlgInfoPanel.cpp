// The details panel beside the drive tree: rebuilt from the selected entry's volume each time the
// selection changes.
#include "app/mainwindow/CUndeleteDlg.h"

#include "disk/partitions/PartitionInfo.h"

#include <QTextEdit>

#include <cstdio>

void CUndeleteDlg::OnSelchangedDriveTree()
{
    infoPanel->setPlainText(QString());
    // The root item has no volume behind it.
    const PartitionRecord* record = SelectedPartition();
    if (record == nullptr)
        return;
    auto text = DescribePartition(*record);
    if (!text) {
        // Nothing is shown in the window for a device that cannot be opened.
        std::printf("Open %s failed\n", record->devicePath.c_str());
        std::fflush(stdout);
        return;
    }
    infoPanel->setPlainText(*text);
}
