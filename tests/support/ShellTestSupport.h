// What the main-window tests share: settings kept in a temporary folder, the disk catalogue
// replaced by fixture images, and a main window built with a context menu that tests can answer.
#pragma once

#include "app/results/CDirectoryTree.h"
#include "app/results/CListCtrlEx.h"
#include "app/mainwindow/CUndeleteDlg.h"
#include "app/language/InterfaceLanguage.h"
#include "tests/support/RecordingUiServices.h"
#include "tests/support/TestImages.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// Every setting the program writes lands in a temporary folder for the test's lifetime.
class TestSettings {
public:
    TestSettings() { QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir_.path()); }

    // The program keeps the stored choice once read; these write the setting and have it read
    // again, as the next start of the program would.
    static void storeLanguage(const QString& name)
    {
        {
            QSettings settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Qorvane Recovery"),
                               QStringLiteral("Qorvane Recovery"));
            settings.setValue(QStringLiteral("language"), name);
        }
        reloadStoredLanguage();
    }
    static void clearLanguage()
    {
        {
            QSettings settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Qorvane Recovery"),
                               QStringLiteral("Qorvane Recovery"));
            settings.remove(QStringLiteral("language"));
        }
        reloadStoredLanguage();
    }

private:
    QTemporaryDir dir_;
};

// Replaces the disk catalogue with the named fixture images (or raw paths starting with '/'), and
// lists no optical drive. Returns false when a fixture image is missing; the catalogue then holds
// one image that cannot be opened.
inline bool useDiskImages(const QStringList& names)
{
    QStringList paths;
    for (const QString& name : names) {
        const std::string path = name.startsWith(QLatin1Char('/')) ? name.toStdString()
                                                                   : test_images::fixture(name.toStdString());
        if (path.empty()) {
            // Never fall back to the host's disks: an image that cannot be opened stands in.
            qputenv("QORVANE_DISK_IMAGES", "/nonexistent-qorvane-fixture/disk0.img");
            qputenv("QORVANE_OPTICAL_IMAGES", QByteArray());
            return false;
        }
        paths.append(QString::fromStdString(path));
    }
    qputenv("QORVANE_DISK_IMAGES", paths.join(QLatin1Char(':')).toLocal8Bit());
    qputenv("QORVANE_OPTICAL_IMAGES", QByteArray());
    return true;
}

// The main window with its context menus answered by the test: each shown menu is recorded and
// the item with `answerId` is chosen (none when 0).
class TestMainWindow : public CUndeleteDlg {
public:
    struct Item {
        int id;
        QString text;
        bool enabled;
    };
    QList<QList<Item>> shownMenus;
    int answerId = 0;
    // The scan-mode dialog's answer: Cancel unless a test chooses a mode.
    int scanWizardAnswer = QDialog::Rejected;
    int scanWizardMode = 0;
    int scanWizardRuns = 0;
    // The Find dialog is cancelled; each showing is counted.
    int findDialogRuns = 0;

protected:
    bool RunFindDialog(FindMarkSettings&) override
    {
        ++findDialogRuns;
        return false;
    }

    int RunScanWizard(int& mode) override
    {
        ++scanWizardRuns;
        if (scanWizardAnswer == QDialog::Accepted)
            mode = scanWizardMode;
        return scanWizardAnswer;
    }

    QAction* TrackPopupMenu(QMenu* menu, const QPoint&) override
    {
        QList<Item> items;
        QAction* chosen = nullptr;
        for (QAction* action : menu->actions()) {
            items.append({action->data().toInt(), action->text(), action->isEnabled()});
            if (answerId != 0 && action->data().toInt() == answerId)
                chosen = action;
        }
        shownMenus.append(items);
        return chosen;
    }
};

// Right-clicks a tree or list at a point of its viewport, as the platform reports it.
inline void rightClick(QAbstractScrollArea* view, const QPoint& pos)
{
    QContextMenuEvent event(QContextMenuEvent::Mouse, pos, view->viewport()->mapToGlobal(pos));
    QCoreApplication::sendEvent(view->viewport(), &event);
}

inline std::unique_ptr<TestMainWindow> openMainWindow()
{
    auto window = std::make_unique<TestMainWindow>();
    window->CreateDialogWindow();
    window->show();
    return window;
}

// A test class whose every test function gets a main window of its own, shown, with its message
// boxes recorded and no scan left marked running by an earlier function. Call openWindow from
// init() and closeWindow from cleanup().
class MainWindowTest : public QObject {
protected:
    void openWindow()
    {
        ScanRunning = false;
        ui_ = std::make_unique<RecordingUiServices>();
        window_ = openMainWindow();
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    }

    void closeWindow()
    {
        window_.reset();
        ui_.reset();
        ScanRunning = false;
    }

    TestSettings settings_;
    std::unique_ptr<TestMainWindow> window_;
    std::unique_ptr<RecordingUiServices> ui_;
};

// The enabled state of a menu-bar item found by its command, searched through every pop-up.
inline QAction* menuAction(QMenu* menu, int id)
{
    for (QAction* action : menu->actions()) {
        if (action->menu() != nullptr) {
            if (QAction* found = menuAction(action->menu(), id))
                return found;
        } else if (!action->isSeparator() && action->data().toInt() == id) {
            return action;
        }
    }
    return nullptr;
}
