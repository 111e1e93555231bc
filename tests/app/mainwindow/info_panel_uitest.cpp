// The details panel beside the drive tree: filled for the entry the enumeration selects first,
// rebuilt on each selection, and emptied for the root.
#include "tests/support/ShellTestSupport.h"

#include <QTextEdit>
#include <QTreeWidget>

class InfoPanelTest : public QObject {
    Q_OBJECT

    TestSettings settings_;

    static QTreeWidgetItem* entryWithText(CUndeleteDlg& window, const QString& text, int skip = 0)
    {
        for (int i = 0; i < window.computerItem->childCount(); ++i)
            if (window.computerItem->child(i)->text(0) == text && skip-- == 0)
                return window.computerItem->child(i);
        return nullptr;
    }

private slots:
    void init() { TestSettings::storeLanguage(QStringLiteral("English")); }

    void selectingAnEntryFillsThePanel()
    {
        if (!useDiskImages({"layout.img", "ntfs-4k.img"}))
            QSKIP("fixture images are not built");
        RecordingUiServices ui;
        auto window = openMainWindow();
        // The enumeration selects its first entry: the unformatted NTFS-typed primary, whose
        // volume tells nothing, so only the partition table's block shows.
        QCOMPARE(window->infoPanel->toPlainText(),
                 QString("\nSize: 4 MB\nStarting offset: 1024 KB\nPartition Number: 1"));

        QTreeWidgetItem* fat32 = entryWithText(*window, "layout.img #7 (FAT32)", 0); // the logical one at 20 MB
        QVERIFY(fat32 != nullptr);
        window->driveTree->setCurrentItem(fat32);
        QCOMPARE(window->infoPanel->toPlainText(),
                 QString("PARTITION INFORMATION\nLabel: LAYOUT32\nFile system name: FAT32\nSerial Number: 305441741"
                         "\nSize: 67 MB\nStarting offset: 20 MB\nPartition Number: 7"));

        QTreeWidgetItem* ntfs = entryWithText(*window, "ntfs-4k.img #1 (NTFS)", 0); // the second disk's volume
        QVERIFY(ntfs != nullptr);
        window->driveTree->setCurrentItem(ntfs);
        const QString text = window->infoPanel->toPlainText();
        QVERIFY2(text.startsWith("PARTITION INFORMATION\nLabel: QORVANE\nFile system name: NTFS\n"), qPrintable(text));
        QVERIFY(text.contains("\nNTFS INFORMATION\n"));
        QVERIFY(text.contains("\nTotal Clusters: 1023\n"));
        QVERIFY(text.contains("\nCluster size: 4096 B\n"));
        QVERIFY(text.contains("\n\nMFT INFORMATION\n"));

        window->driveTree->setCurrentItem(window->computerItem);
        QCOMPARE(window->infoPanel->toPlainText(), QString());
        QCOMPARE(ui.boxes.size(), 0);
    }
};

QTEST_MAIN(InfoPanelTest)
#include "info_panel_uitest.moc"
