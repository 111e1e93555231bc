// The main window's initialisation: tabs, flags, toolbar, language check marks, drive tree, menu
// bar and status bar, in the order the window is built.
#include "app/mainwindow/CUndeleteDlg.h"

#include "app/dialogs/CScanWizard.h"
#include "app/language/InterfaceLanguage.h"
#include "signature/sweep/CSignatureScanner.h"
#include "app/dialogs/CSignatureDlg.h"

#include <QApplication>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>
#include <QTabBar>
#include <QTreeWidget>

#include <optional>

namespace {

constexpr int kStatusCountWidth = 170;

} // namespace

bool CUndeleteDlg::OnInitDialog()
{
    PlaceTabControl();
    SetUpTabs();
    scanMode = 0;
    commandEnabled = {false, false, false, true, true, false, false, false};
    languageChecked.fill(false);
    CreateToolBar();
    ApplyToolbarRow(ToolbarRow::StartUp);
    ReadLanguageCheckMarks();
    // The About command lives in the Help menu: Linux desktops give a program no system menu.
    setWindowIcon(mainIcon);
    // Every other window of the program (About, progress, previews) shows the same icon.
    QApplication::setWindowIcon(mainIcon);
    ntfsHandle.reset();
    FillDriveTree();
    scanControl.stop = true;
    LoadMainMenu();
    SetUpKeyboard();
    CreateStatusBar();
    SignatureScanner().BuildSignatureTable();
    // The scan-mode dialog's "RAW Settings" opens the file-types dialog.
    CScanWizard::SetRawSettingsHandler([](QWidget*) { RunFileTypesDialog(); });
    OnSize();
    // Tab goes round the left pane, the right pane and the tab bar, which comes first in the
    // window: the drive tree, not the tab bar, has the focus at start.
    driveTree->setFocus(Qt::OtherFocusReason);
    return true;
}

void CUndeleteDlg::SetUpTabs()
{
    // Tab names stay English, whatever the interface language.
    disksTab = tabBar->addTab(QStringLiteral("Disks"));
    resultTab = tabBar->addTab(QStringLiteral("Result"));
    tabBar->setDrawBase(false);
    tabBar->setExpanding(false);
    tabBar->setFont(QFont(QStringLiteral("Tahoma"), 8));
    // Only the user's choice notifies (SelectTab blocks the signal), also a click on the tab that
    // is already chosen. As a tab control, the bar takes the focus by Tab, and then the arrows
    // choose; a click chooses without taking the focus from the panes.
    tabBar->setFocusPolicy(Qt::TabFocus);
    connect(tabBar, &QTabBar::currentChanged, this, &CUndeleteDlg::OnSwitchPage);
    connect(tabBar, &QTabBar::tabBarClicked, this, [this](int tab) {
        if (tab == tabBar->currentIndex())
            OnSwitchPage(tab);
    });
}

// The value is read the way Translate reads it (up to a NUL, whole and case-sensitive), so the
// check mark always sits on the language the texts come in when one is stored.
void CUndeleteDlg::ReadLanguageCheckMarks()
{
    languageChecked.fill(false);
    if (const std::optional<InterfaceLanguage> stored = languageForStoredValue(storedLanguageValue()))
        languageChecked[static_cast<int>(*stored)] = true;
}

void CUndeleteDlg::CreateStatusBar()
{
    statusBar = new QStatusBar(client_);
    statusBar->setObjectName(QStringLiteral("statusBar"));
    statusBar->setProperty("controlId", AFX_IDW_STATUS_BAR);
    statusBar->setSizeGripEnabled(false);
    for (int pane = 0; pane < 3; ++pane) {
        auto* label = new QLabel(statusBar);
        label->setObjectName(QStringLiteral("statusPane%1").arg(pane));
        label->setProperty("controlId", pane == 0 ? ID_INDICATOR_STRETCH : ID_INDICATOR_COUNT);
        label->setFrameShape(QFrame::Panel);
        label->setFrameShadow(QFrame::Sunken);
        statusPanes_[pane] = label;
        if (pane == 0) {
            statusBar->addWidget(label, 1);
        } else {
            label->setFixedWidth(kStatusCountWidth);
            statusBar->addPermanentWidget(label);
        }
    }
    statusBar->show();
}

void CUndeleteDlg::SetStatusPane(int pane, const QString& text)
{
    if (pane >= 0 && pane < 3 && statusPanes_[pane] != nullptr)
        statusPanes_[pane]->setText(text);
}
