// Interface tests of TranslateMenu on real Qt menus.
#include "app/language/InterfaceLanguage.h"
#include "app/language/Translate.h"

#include <QMenu>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Separators come back as empty strings, so the compared lists also pin where the separators are.
QStringList itemTexts(const QMenu* menu)
{
    QStringList texts;
    for (const QAction* action : menu->actions())
        texts << action->text();
    return texts;
}

} // namespace

class TranslateMenuTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Settings go to a temporary folder through both XDG_CONFIG_HOME and QSettings::setPath.
        // LC_ALL=C makes the locale default English, and reloadStoredLanguage rereads the choice
        // from the empty folder.
        QVERIFY(settingsDir.isValid());
        qputenv("XDG_CONFIG_HOME", settingsDir.path().toLocal8Bit());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
        qputenv("LC_ALL", "C");
        reloadStoredLanguage();
    }

    void translatesTheMainMenuInGerman()
    {
        // Each test stores its own language first; QVERIFY fails the test if the write reports
        // failure.
        QVERIFY(storeLanguage(InterfaceLanguage::German));
        // The main menu is one menu whose pop-ups become the menu bar's menus once translated.
        QMenu bar;
        QMenu* file = bar.addMenu("File");
        QAction* scanDisk = file->addAction("Scan Disk ...");
        scanDisk->setData(32771);
        file->addSeparator();
        file->addAction("Exit");
        QMenu* view = bar.addMenu("View");
        QAction* find = view->addAction("Find...\tCtrl+F");
        find->setShortcut(QKeySequence("Ctrl+F"));
        find->setData(32790);
        QMenu* language = view->addMenu("Language");
        QAction* deutsch = language->addAction("Deutsch");
        deutsch->setCheckable(true);
        deutsch->setChecked(true);
        language->addAction("English");
        QMenu* help = bar.addMenu("Help");
        help->addAction("Help ... \t F1");
        help->addAction("About Qorvane Recovery");

        // "Scan Disk ..." and both Help items are not exact keys and stay as they are.
        // "Find...\tCtrl+F" takes the German text, which has no shortcut part. A submenu's title
        // is also its item text in the parent, so "Sprachauswahl" shows in both places.
        TranslateMenu(&bar);

        QCOMPARE(file->title(), QString("Datei"));
        QCOMPARE(itemTexts(file), (QStringList{"Scan Disk ...", "", "Ausgang"}));
        QCOMPARE(view->title(), QString("Ansicht"));
        QCOMPARE(itemTexts(view), (QStringList{"Suchen...", "Sprachauswahl"}));
        QCOMPARE(language->title(), QString("Sprachauswahl"));
        QCOMPARE(itemTexts(language), (QStringList{"Deutsch", "English"}));
        QCOMPARE(help->title(), QString("Hilfe"));
        QCOMPARE(itemTexts(help), (QStringList{"Help ... \t F1", "About Qorvane Recovery"}));
        // The item keeps its identifier, shortcut and check mark; only the text changes.
        QCOMPARE(find->data().toInt(), 32790);
        QCOMPARE(find->shortcut(), QKeySequence("Ctrl+F"));
        QCOMPARE(scanDisk->data().toInt(), 32771);
        QVERIFY(deutsch->isChecked());
    }

    void translatesAContextMenuWithItsSubMenu()
    {
        QVERIFY(storeLanguage(InterfaceLanguage::Russian));
        QMenu context;
        QMenu* list = context.addMenu("List Files");
        list->addAction("Recover");
        list->addSeparator();
        list->addAction("Find...\tCtrl+F");
        TranslateMenu(&context);
        // The submenu title "List Files" is no key and stays, while the items inside it are
        // translated. This shows TranslateMenu goes down into a context menu's submenus.
        QCOMPARE(list->title(), QString("List Files"));
        QCOMPARE(itemTexts(list), (QStringList{QString::fromUtf16(u"Восстановить"), "",
                                               QString::fromUtf16(u"Поиск...\tCtrl+F")}));
    }

    void leavesEveryItemAloneInEnglish()
    {
        QVERIFY(storeLanguage(InterfaceLanguage::English));
        QMenu menu;
        QMenu* file = menu.addMenu("File");
        QAction* exit = file->addAction("Exit");
        // The spies count changed signals on the submenu's item and on Exit; zero of each means
        // neither item changed in English.
        QSignalSpy fileChanged(file->menuAction(), &QAction::changed);
        QSignalSpy exitChanged(exit, &QAction::changed);
        TranslateMenu(&menu);
        QCOMPARE(fileChanged.count(), 0);
        QCOMPARE(exitChanged.count(), 0);
    }

    void endsOnANullMenuAndOnAMenuInsideItself()
    {
        QVERIFY(storeLanguage(InterfaceLanguage::French));
        // A null menu must return without effect.
        TranslateMenu(nullptr);
        QMenu outer("View");
        QMenu* inner = outer.addMenu("Help");
        // inner now holds outer as a submenu, making a cycle. The call must still return, and both
        // titles come out in French.
        inner->addMenu(&outer);
        TranslateMenu(&outer);
        QCOMPARE(inner->title(), QString("Aide"));
        QCOMPARE(outer.title(), QString("Afficher"));
    }

private:
    // Lives as long as the test object, so the folder stays until every test has run.
    QTemporaryDir settingsDir;
};

QTEST_MAIN(TranslateMenuTest)
#include "translate_menu_uitest.moc"
