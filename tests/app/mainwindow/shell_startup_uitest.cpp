// Start-up of the main window: the drive tree from the disk catalogue, the start-up failures, the
// stored language's check mark and the translated menu bar.
#include "tests/support/ShellTestSupport.h"

#include "app/mainwindow/CUndeleteApp.h"
#include "app/language/Translate.h"
#include "disk/scan/FileScanJob.h"

#include <QFile>
#include <QLabel>
#include <QMenuBar>
#include <QTabBar>
#include <QTimer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTreeView>
#include <QTreeWidget>

#include <unistd.h>

class ShellStartupTest : public QObject {
    Q_OBJECT

    TestSettings settings_;

    // Lists the drive tree's entries under the root item by their first-column text, in tree
    // order.
    static QStringList entryTexts(const CUndeleteDlg& window)
    {
        QStringList texts;
        for (int i = 0; i < window.computerItem->childCount(); ++i)
            texts.append(window.computerItem->child(i)->text(0));
        return texts;
    }

private slots:
    // Each test starts with no language stored, so an earlier test's language cannot change the
    // texts compared here.
    void init() { TestSettings::clearLanguage(); }

    void twoImagesListTheirEntriesUnderTheRoot()
    {
        // useDiskImages returns false when the fixture images are missing, and the test is then
        // skipped instead of failing.
        if (!useDiskImages({"layout.img", "wholefat.img"}))
            QSKIP("fixture images are not built");
        RecordingUiServices ui;
        auto window = openMainWindow();

        // No message box is shown when both images read cleanly.
        QCOMPARE(ui.boxes.size(), 0);
        QCOMPARE(window->driveTree->topLevelItemCount(), 1);
        QCOMPARE(window->computerItem->text(0), Translate("My computer"));
        // Primaries in table order (the one after the extended entry included), then the logical
        // partitions of the chain without the unknown type, then the whole-disk volume.
        QCOMPARE(entryTexts(*window),
                 (QStringList{"layout.img #1 (NTFS)", "layout.img #2 (FAT16)", "layout.img #4 (FAT16)",
                              "layout.img #5 (FAT12)", "layout.img #7 (FAT32)", "layout.img #8 (EXT)",
                              "wholefat.img (FAT16)"}));
        QVERIFY(window->computerItem->isExpanded());
        // The first entry under the root is selected on start-up, so a scan has a partition
        // without any click.
        QCOMPARE(window->driveTree->currentItem(), window->computerItem->child(0));

        const PartitionRecord* first = window->SelectedPartition();
        QVERIFY(first != nullptr);
        QCOMPARE(first->devicePath, test_images::fixture("layout.img"));
        // The first layout.img entry is its partition that starts at sector 2048.
        QCOMPARE(first->startSector, uint64_t{2048});
        // The seventh child is the whole-disk volume of wholefat.img, listed last.
        window->driveTree->setCurrentItem(window->computerItem->child(6));
        QVERIFY(window->SelectedPartition()->wholeDisk);
        QCOMPARE(window->SelectedPartition()->devicePath, test_images::fixture("wholefat.img"));
        window->driveTree->setCurrentItem(window->computerItem);
        // Selecting the root itself gives no partition.
        QVERIFY(window->SelectedPartition() == nullptr);
    }

    void startsOnTheDisksTabWithEmptyStatusPanes()
    {
        if (!useDiskImages({"wholefat.img"}))
            QSKIP("fixture images are not built");
        RecordingUiServices ui;
        auto window = openMainWindow();

        QCOMPARE(window->windowTitle(), QString("Qorvane Recovery"));
        QVERIFY(!window->windowIcon().isNull());
        QCOMPARE(window->tabBar->count(), 2);
        QCOMPARE(window->tabBar->tabText(window->disksTab), QString("Disks"));
        QCOMPARE(window->tabBar->tabText(window->resultTab), QString("Result"));
        QCOMPARE(window->tabBar->currentIndex(), window->disksTab);
        QVERIFY(window->driveTree->isVisible());
        QVERIFY(window->infoPanel->isVisible());
        QVERIFY(window->infoPanel->isReadOnly());
        QVERIFY(!window->resultTree->isVisible());
        QVERIFY(!window->resultList->isVisible());
        QCOMPARE(window->scanMode, 0);
        // The scan stop flag is set while no scan runs.
        QVERIFY(window->scanControl.stop);
        QVERIFY(!window->ntfsHandle);
        QVERIFY(window->resultRoot() == nullptr);
        for (int pane = 0; pane < 3; ++pane)
            QCOMPARE(window->statusPane(pane)->text(), QString());
        // Panes 1 and 2 are fixed at 170 pixels, and pane 0 gets the rest of the status bar.
        QCOMPARE(window->statusPane(1)->width(), 170);
        QCOMPARE(window->statusPane(2)->width(), 170);
        QVERIFY(window->statusPane(0)->width() > 170); // pane 0 takes the free width
    }

    void missingDiskZeroShowsTheHostTextAndAnEmptyTree()
    {
        useDiskImages({"/nonexistent-qorvane-folder/disk0.img"});
        RecordingUiServices ui;
        auto window = openMainWindow();

        // The missing image gives exactly one box, whose text is the system's own message for a
        // missing file.
        QCOMPARE(ui.boxes.size(), 1);
        QCOMPARE(ui.boxes[0].caption, QString("Error in ScanLogicalDrives"));
        QCOMPARE(ui.boxes[0].text, QString::fromLocal8Bit(strerror(ENOENT)));
        QCOMPARE(ui.boxes[0].icon, UiServices::Critical);
        QCOMPARE(ui.boxes[0].buttons, UiServices::Ok);
        QCOMPARE(window->computerItem->childCount(), 0);
        QVERIFY(window->isVisible()); // start-up goes on
        // The menu bar still has its three pop-ups after the failure.
        QVERIFY(window->menuBarWidget()->actions().size() == 3);
    }

    // A disk that only root may read, at start-up and when a scan opens it: the message tells how
    // to start this very program as root with the display kept, by its path (it is not on the
    // PATH, and plain sudo leaves the display behind).
    void aDeniedDiskSaysHowToStartThisProgramAsRoot_data()
    {
        // At start-up the copy is unreadable before the window opens; in the other case it is
        // listed first and made unreadable only before the scan.
        QTest::addColumn<bool>("deniedAtStartUp");
        QTest::newRow("at start-up") << true;
        QTest::newRow("when a scan opens it") << false;
    }

    void aDeniedDiskSaysHowToStartThisProgramAsRoot()
    {
        QFETCH(bool, deniedAtStartUp);
        // A process running as root can read the file whatever its permissions, so the denied case
        // cannot be set up.
        if (geteuid() == 0)
            QSKIP("root reads every file: access cannot be denied");
        const std::string volume = test_images::fixture("wholentfs.img");
        if (volume.empty())
            QSKIP("fixture images are not built");
        QTemporaryDir dir;
        const QString path = dir.filePath("denied.img");
        // Works on a copy in a temporary folder, so taking its permissions away leaves the fixture
        // untouched.
        QVERIFY(QFile::copy(QString::fromStdString(volume), path));
        if (deniedAtStartUp)
            QVERIFY(QFile::setPermissions(path, QFileDevice::Permissions()));
        useDiskImages({path});
        RecordingUiServices ui;
        auto window = openMainWindow();
        if (!deniedAtStartUp) {
            QCOMPARE(ui.boxes.size(), 0);
            QCOMPARE(window->computerItem->childCount(), 1);
            window->driveTree->setCurrentItem(window->computerItem->child(0));
            QVERIFY(QFile::setPermissions(path, QFileDevice::Permissions()));
            // The scan-mode dialog's answer is set to Accepted in advance, so the command goes on
            // to open the disk.
            window->scanWizardAnswer = QDialog::Accepted;
            window->DispatchCommand(ID_SCAN_DISK);
            // Waits up to 20 seconds for the scan to stop after its open fails.
            QTRY_VERIFY_WITH_TIMEOUT(!ScanRunning, 20000);
        }

        QCOMPARE(ui.boxes.size(), 1);
        // The box has an empty caption and a warning icon, unlike the critical box of a missing
        // disk.
        QCOMPARE(ui.boxes[0].caption, QString());
        QCOMPARE(ui.boxes[0].icon, UiServices::Warning);
        const QString program = QCoreApplication::applicationFilePath();
        QCOMPARE(ui.boxes[0].text, AdministratorRightsText(program));
        // As a shell reads the commands: a backslash at a line's end continues one.
        const QStringList lines =
            QString(ui.boxes[0].text).replace(QRegularExpression(QStringLiteral(" *\\\\\n *")), QStringLiteral(" ")).split(u'\n');
        // One line must be exactly the sudo command with -E and this program's full path.
        QVERIFY2(lines.contains(QStringLiteral("    sudo -E ") + program), qPrintable(ui.boxes[0].text));
        // The first pkexec line must end in this program's path.
        QVERIFY2(lines.filter(QStringLiteral("    pkexec env DISPLAY=")).value(0).endsWith(u' ' + program),
                 qPrintable(ui.boxes[0].text));
        // A disk denied at start-up is left out of the tree, while a disk denied only at scan time
        // stays listed.
        QCOMPARE(window->computerItem->childCount(), deniedAtStartUp ? 0 : 1);
    }

    // A chain cut short is told once the window shows the whole tree: the logical partitions read
    // before the cut, the next disk and the root's expansion are all there by then.
    void aCutExtendedChainIsToldAfterTheTreeIsFilled()
    {
        if (!useDiskImages({"cut-chain.img", "super16.img"}))
            QSKIP("fixture images are not built");
        // Records the tree's entries, the root's expansion and the window's visibility at the
        // moment the box is shown, so the test can tell what had been filled in before the message
        // appeared.
        struct TreeAtBox : RecordingUiServices {
            Answer messageBox(QWidget* owner, const QString& text, const QString& caption, Buttons buttons, Icon icon,
                              bool defaultCancel) override
            {
                if (const auto* window = qobject_cast<const CUndeleteDlg*>(owner)) {
                    entries = entryTexts(*window);
                    expanded = window->computerItem->isExpanded();
                    visible = window->isVisible();
                }
                return RecordingUiServices::messageBox(owner, text, caption, buttons, icon, defaultCancel);
            }
            QStringList entries;
            bool expanded = false;
            bool visible = false;
        } ui;
        auto window = openMainWindow();
        // Waits for the box, since it can arrive after openMainWindow returns.
        QTRY_COMPARE(ui.boxes.size(), 1);

        // Only logical partition 5 is read before the cut, and the next image still follows.
        const QStringList listed{"cut-chain.img #1 (FAT16)", "cut-chain.img #5 (FAT16)", "super16.img (FAT16)"};
        QCOMPARE(ui.boxes[0].caption, QString("Disks"));
        QCOMPARE(ui.boxes[0].icon, UiServices::Warning);
        // The text gives the image's path, the sector where the chain's extended boot record
        // should be, and the fact that later logical partitions are left out.
        QCOMPARE(ui.boxes[0].text,
                 QString::fromStdString(test_images::fixture("cut-chain.img")) +
                     ": the extended partition chain ends at sector 20480, whose extended boot record lies past "
                     "the end of the disk; the logical partitions after it are not listed.");
        QCOMPARE(ui.entries, listed);
        QVERIFY(ui.expanded);
        QVERIFY(ui.visible);
        // The tree after the box is the same as at the time of the box.
        QCOMPARE(entryTexts(*window), listed);
        QCOMPARE(window->driveTree->currentItem(), window->computerItem->child(0));
    }

    // The application object runs the window until it closes, with Ctrl+F while it runs only.
    void applicationRunsTheWindowUntilItCloses()
    {
        useDiskImages({"/nonexistent-qorvane-folder/disk0.img"});
        RecordingUiServices ui;
        CUndeleteApp app;
        bool sawWindow = false;
        // The zero-delay timer fires only once InitInstance runs the event loop. It records
        // whether the window is up with one shortcut, then closes it.
        QTimer::singleShot(0, [&] {
            sawWindow = app.m_pMainWnd != nullptr && app.m_pMainWnd->isVisible() && app.acceleratorTable.size() == 1;
            app.m_pMainWnd->OnExit();
        });
        // InitInstance returns false once the window has closed, and the main window pointer has
        // been cleared by then.
        QVERIFY(!app.InitInstance());
        QVERIFY(sawWindow);
        QVERIFY(app.m_pMainWnd == nullptr);
        QCOMPARE(ui.boxes.size(), 1); // the missing disk's box, shown through the seam
    }

    void storedLanguageGetsTheCheckMark_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("checkedId"); // 0: no item is checked
        // Only the exact stored name checks an item: a different letter case, the menu's own text
        // or a trailing space checks none.
        QTest::newRow("nothing stored") << QString() << 0;
        QTest::newRow("English") << "English" << ID_LANGUAGE_ENGLISH;
        QTest::newRow("German") << "German" << ID_LANGUAGE_GERMAN;
        QTest::newRow("Korean") << "Korean" << ID_LANGUAGE_KOREAN;
        QTest::newRow("Portuguese") << "Portuguese" << ID_LANGUAGE_PORTUGUESE;
        QTest::newRow("letter case differs") << "german" << 0;
        QTest::newRow("menu text, not the stored name") << "Deutsch" << 0;
        QTest::newRow("trailing space") << "Chinese " << 0;
        // Read up to the NUL, as the translation reads it.
        QTest::newRow("text after a NUL") << QString::fromUtf16(u"Korean\0xyz", 10) << ID_LANGUAGE_KOREAN;
        QTest::newRow("longer than 63 characters") << QString::fromUtf16(u"Korean\0") + QString(60, u'x') << 0;
    }

    void storedLanguageGetsTheCheckMark()
    {
        QFETCH(QString, stored);
        QFETCH(int, checkedId);
        // A null entry stores nothing at all, which differs from storing an empty name.
        if (!stored.isNull())
            TestSettings::storeLanguage(stored);
        useDiskImages({"/nonexistent-qorvane-folder/disk0.img"});
        RecordingUiServices ui;
        auto window = openMainWindow();

        // All ten language items must exist and stay enabled; only the one matching the stored
        // name is checked.
        const int languageIds[] = {ID_LANGUAGE_ENGLISH, ID_LANGUAGE_CHINESE, ID_LANGUAGE_GERMAN,
                                   ID_LANGUAGE_SPANISH, ID_LANGUAGE_ITALIAN, ID_LANGUAGE_FRENCH,
                                   ID_LANGUAGE_JAPANESE, ID_LANGUAGE_KOREAN, ID_LANGUAGE_PORTUGUESE,
                                   ID_LANGUAGE_RUSSIAN};
        for (int id : languageIds) {
            QAction* action = menuAction(window->mainMenu, id);
            QVERIFY(action != nullptr);
            QCOMPARE(action->isChecked(), id == checkedId);
            QVERIFY(action->isEnabled());
        }
    }

    // The menu bar as loaded with German stored: every item in order with its command. Only the
    // texts that are translation keys change; the others keep the menu's own English texts.
    void menuBarIsTranslatedInTheStoredLanguage()
    {
        TestSettings::storeLanguage("German");
        useDiskImages({"/nonexistent-qorvane-folder/disk0.img"});
        RecordingUiServices ui;
        auto window = openMainWindow();

        struct Item {
            const char* path; // pop-up titles and the item's text, joined by '>'
            int id;           // 0: separator, -1: pop-up
        };
        const Item expected[] = {
            {"Datei", -1}, {"Datei>Scan Disk ...", ID_SCAN_DISK}, {"Datei>", 0}, {"Datei>Ausgang", ID_EXIT},
            {"Ansicht", -1}, {"Ansicht>Sprachauswahl", -1},
            {"Ansicht>Sprachauswahl>English", ID_LANGUAGE_ENGLISH},
            {"Ansicht>Sprachauswahl>Chinese", ID_LANGUAGE_CHINESE},
            {"Ansicht>Sprachauswahl>Deutsch", ID_LANGUAGE_GERMAN},
            {"Ansicht>Sprachauswahl>Espanol", ID_LANGUAGE_SPANISH},
            {"Ansicht>Sprachauswahl>Italian", ID_LANGUAGE_ITALIAN},
            {"Ansicht>Sprachauswahl>Francais", ID_LANGUAGE_FRENCH},
            {"Ansicht>Sprachauswahl>Japanese", ID_LANGUAGE_JAPANESE},
            {"Ansicht>Sprachauswahl>Korean", ID_LANGUAGE_KOREAN},
            {"Ansicht>Sprachauswahl>Portuguese", ID_LANGUAGE_PORTUGUESE},
            {"Ansicht>Sprachauswahl>Russian", ID_LANGUAGE_RUSSIAN},
            // The German text of Find has no shortcut part.
            {"Ansicht>Suchen...", ID_FIND}, {"Ansicht>Prevoius", ID_FIND_PREVIOUS}, {"Ansicht>Next", ID_FIND_NEXT},
            {"Hilfe", -1}, {"Hilfe>Help ... \t F1", ID_HELP_CONTENTS}, {"Hilfe>About Qorvane Recovery", ID_ABOUT},
        };
        QStringList actual;
        // Walks the menus depth-first and writes one entry per action as its path joined by '>'
        // plus '#' and the id. For example, Datei's exit item gives "Datei>Ausgang#" followed by
        // ID_EXIT's value.
        const std::function<void(QList<QAction*>, QStringList)> walk = [&](QList<QAction*> actions,
                                                                          QStringList path) {
            for (QAction* action : actions) {
                QStringList here = path;
                here.append(action->isSeparator() ? QString() : action->text());
                // A pop-up counts as -1 and a separator as 0; other items give the command id held
                // in the action's data.
                const int id = action->menu() != nullptr ? -1 : action->isSeparator() ? 0 : action->data().toInt();
                actual.append(here.join('>') + QString("#%1").arg(id));
                // Recurses into each pop-up right after its own entry, so pop-up titles come
                // before their items.
                if (action->menu() != nullptr)
                    walk(action->menu()->actions(), here);
            }
        };
        walk(window->menuBarWidget()->actions(), {});

        QStringList wanted;
        for (const Item& item : expected)
            wanted.append(QString::fromUtf8(item.path) + QString("#%1").arg(item.id));
        QCOMPARE(actual, wanted);
        // The German item must also carry the check mark.
        QVERIFY(menuAction(window->mainMenu, ID_LANGUAGE_GERMAN)->isChecked());
    }
};

QTEST_MAIN(ShellStartupTest)
#include "shell_startup_uitest.moc"
