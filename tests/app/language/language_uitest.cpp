// The interface language commands on the main window: the menu bar is rebuilt in the chosen
// language at once, the toolbar follows at its next state change, the check mark moves, and the
// choice survives a restart.
#include "tests/support/ShellTestSupport.h"

#include "app/language/InterfaceLanguage.h"
#include "app/language/Translate.h"

#include <QMenuBar>
#include <QTabBar>
#include <QToolBar>

// Qt Test runs each private slot as a test, calling init before each. The helpers reach the window
// through its menu commands.
class LanguageTest : public QObject {
    Q_OBJECT

    TestSettings settings_;

    // Reads the top-level titles from the menu bar's actions, so a rebuilt menu bar shows its new
    // texts here.
    static QStringList menuBarTitles(const CUndeleteDlg& window)
    {
        QStringList titles;
        for (const QAction* action : window.menuBarWidget()->actions())
            titles.append(action->text());
        return titles;
    }

    // Triggers the command by its id. Flushing DeferredDelete afterwards deletes any objects the
    // handler passed to deleteLater before the test reads the menus.
    static void choose(CUndeleteDlg& window, int id)
    {
        QAction* action = menuAction(window.mainMenu, id);
        QVERIFY(action != nullptr);
        action->trigger();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The check marks as View > Language shows them when it opens.
    static QList<int> checkedLanguages(CUndeleteDlg& window)
    {
        // The Language submenu is found as the German item's parent. If either is missing, the
        // list comes back empty and the comparisons fail.
        QAction* german = menuAction(window.mainMenu, ID_LANGUAGE_GERMAN);
        auto* languages = german != nullptr ? qobject_cast<QMenu*>(german->parent()) : nullptr;
        if (languages == nullptr)
            return {};
        // Emitting aboutToShow runs whatever sets the check marks on opening. Each checked item's
        // data holds its command id.
        emit languages->aboutToShow();
        QList<int> checked;
        for (const QAction* action : languages->actions())
            if (action->isChecked())
                checked.append(action->data().toInt());
        return checked;
    }

private slots:
    // Each test starts in English with that choice stored, and with a disk image path that does
    // not exist.
    void init()
    {
        TestSettings::storeLanguage(QStringLiteral("English"));
        reloadStoredLanguage();
        useDiskImages({"/nonexistent-qorvane-folder/disk0.img"});
    }

    void choosingGermanRebuildsTheMenuBarAtOnce()
    {
        RecordingUiServices ui;
        auto window = openMainWindow();
        QCOMPARE(menuBarTitles(*window), (QStringList{"File", "View", "Help"}));
        QCOMPARE(checkedLanguages(*window), QList<int>{ID_LANGUAGE_ENGLISH});

        choose(*window, ID_LANGUAGE_GERMAN);

        // "View" and "Help" are compared with Translate, so the table stays the one source for
        // their German. The next check stops this from passing with untranslated titles.
        QCOMPARE(menuBarTitles(*window), (QStringList{"Datei", Translate("View"), Translate("Help")}));
        QVERIFY(Translate("View") != QLatin1String("View"));
        // languageChecked is indexed by the InterfaceLanguage number.
        QCOMPARE(window->languageChecked[static_cast<int>(InterfaceLanguage::German)], true);
        QCOMPARE(checkedLanguages(*window), QList<int>{ID_LANGUAGE_GERMAN});
        // The language items keep their own names in every language, and every command still works.
        QCOMPARE(menuAction(window->mainMenu, ID_LANGUAGE_GERMAN)->text(), QString("Deutsch"));
        // Choosing again from the German menu shows that the rebuilt menu still answers its
        // commands.
        choose(*window, ID_LANGUAGE_FRENCH);
        QCOMPARE(menuBarTitles(*window).first(), Translate("File"));
        QCOMPARE(checkedLanguages(*window), QList<int>{ID_LANGUAGE_FRENCH});
        choose(*window, ID_LANGUAGE_ENGLISH);
        QCOMPARE(menuBarTitles(*window), (QStringList{"File", "View", "Help"}));
    }

    void toolbarFollowsAtItsNextStateChange()
    {
        RecordingUiServices ui;
        auto window = openMainWindow();
        QCOMPARE(window->toolbarButton(1)->text(), QString("Recover"));

        choose(*window, ID_LANGUAGE_GERMAN);
        // Choosing a language leaves the toolbar texts alone until the window's state changes.
        QCOMPARE(window->toolbarButton(1)->text(), QString("Recover"));
        QCOMPARE(window->toolbarButton(2)->text(), QString("Find"));

        // Switching to the result tab is the state change that makes the toolbar take the German
        // texts.
        window->tabBar->setCurrentIndex(window->resultTab); // the user's tab switch
        QCOMPARE(window->toolbarButton(1)->text(), QString("Wiederherstellen"));
        QCOMPARE(window->toolbarButton(2)->text(), QString("Suche"));
        QCOMPARE(window->toolbarButton(0)->text(), QString("Scan Disk")); // not in the table
    }

    void choiceSurvivesARestart()
    {
        {
            // The inner block closes the window and its services before the settings are read, so
            // the choice is already on disk.
            RecordingUiServices ui;
            auto window = openMainWindow();
            choose(*window, ID_LANGUAGE_GERMAN);
        }
        // Reads the settings directly, at the native format and user scope, to see the stored name
        // "German" rather than the menu text "Deutsch".
        const QSettings stored(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Qorvane Recovery"),
                               QStringLiteral("Qorvane Recovery"));
        QCOMPARE(stored.value(QStringLiteral("language")).toString(), QString("German"));

        // Rereading the stored choice before opening the new window is what lets it start in
        // German.
        reloadStoredLanguage(); // what a new process reads first
        RecordingUiServices ui;
        auto window = openMainWindow();
        QCOMPARE(menuBarTitles(*window).first(), QString("Datei"));
        QCOMPARE(checkedLanguages(*window), QList<int>{ID_LANGUAGE_GERMAN});
        QCOMPARE(window->toolbarButton(1)->text(), QString("Wiederherstellen"));
    }
};

QTEST_MAIN(LanguageTest)
#include "language_uitest.moc"
