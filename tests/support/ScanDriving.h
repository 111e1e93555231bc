// Driving a whole scan through the main window in interface tests: choosing the drive-tree entry
// of an image, answering the scan-mode dialog, waiting for the end sequence, and finding nodes.
#pragma once

#include "tests/support/ShellTestSupport.h"

#include "disk/tree/FileMarks.h"
#include "disk/tree/FileNode.h"

#include <QFile>
#include <QTreeWidget>

// Selects the drive-tree entry of `image` that starts at `startSector`; false when there is none.
inline bool selectEntry(CUndeleteDlg& w, const char* image, uint64_t startSector)
{
    for (int i = 0; i < w.computerItem->childCount(); ++i) {
        w.driveTree->setCurrentItem(w.computerItem->child(i));
        const PartitionRecord* record = w.SelectedPartition();
        if (record != nullptr && record->startSector == startSector
            && QString::fromStdString(record->devicePath).endsWith(QLatin1String(image)))
            return true;
    }
    return false;
}

// Chooses Scan Disk with `mode` answered in the scan-mode dialog.
inline void chooseScanDisk(TestMainWindow& w, int mode)
{
    w.scanWizardAnswer = QDialog::Accepted;
    w.scanWizardMode = mode;
    w.DispatchCommand(ID_SCAN_DISK);
}

// A fast scan of the demonstration disk's FAT32 partition, chosen in the drive tree, to its end.
inline bool scanDemoDisk(TestMainWindow& w)
{
    if (!selectEntry(w, "demo.img", 2048))
        return false;
    chooseScanDisk(w, 0);
    return QTest::qWaitFor([] { return !ScanRunning; }, 20000) && w.resultRoot() != nullptr;
}

// True when the toolbar shows the result commands: Scan Disk off, Recover to Next on.
inline bool resultCommandsOn(CUndeleteDlg& w)
{
    bool on = !w.toolbarButton(0)->isEnabled();
    for (int i = 1; i <= 4; ++i)
        on = on && w.toolbarButton(i)->isEnabled();
    return on;
}

inline FileNode* nodeNamed(FileNode* root, const QString& name)
{
    FileNode* found = nullptr;
    if (root != nullptr)
        ForEachDescendant(root, [&](FileNode* n) {
            if (found == nullptr && n->name() == name)
                found = n;
        });
    return found;
}

// A file of tests/fixtures/data, found from the tests' source folder: a path from this source
// file's name breaks where ccache (base_dir) compiles it under a relative name.
#define FIXTURE_DATA(name) fixtureData(QFINDTESTDATA(QStringLiteral("fixtures/data/") + QLatin1String(name)))

inline QByteArray fixtureData(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
