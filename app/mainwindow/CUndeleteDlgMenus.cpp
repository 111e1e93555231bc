// The main window's menus and toolbar: the menu bar and the two context menus with their items
// and pictures, the toolbar's seven buttons and the rows of button states.
#include "app/mainwindow/CUndeleteDlg.h"
#include "app/results/CDirectoryTree.h"
#include "app/results/CListCtrlEx.h"

#include "app/language/Translate.h"

#include <QAbstractScrollArea>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <functional>

namespace {

// One toolbar button: its command, its picture in the resources and its English label before
// translation.
struct ToolbarButton {
    int id;
    const char* picture;
    const char* text; // empty: the button has no text (and is always hidden)
};

// The order is relied on by index: ApplyToolbarRow treats entry 0 as Scan Disk, 1 to 4 as the
// result commands and hides 5 and 6, and toolbarActions_ follows the same order.
constexpr std::array<ToolbarButton, ToolbarButtonCount> kToolbarButtons = {{
    {ID_SCAN_DISK, ":/qorvane/toolbar-scan.png", "Scan Disk"},
    {ID_RECOVER, ":/qorvane/toolbar-recover.png", "Recover"},
    {ID_FIND, ":/qorvane/toolbar-find.png", "Find"},
    {ID_FIND_PREVIOUS, ":/qorvane/toolbar-previous.png", "Previous"},
    {ID_FIND_NEXT, ":/qorvane/toolbar-next.png", "Next"},
    {ID_PREVIEW, ":/qorvane/toolbar-preview.png", ""},
    {ID_ABOUT, ":/qorvane/toolbar-about.png", ""},
}};

// Both values are pixels: the button's minimum height and the side of its square picture.
constexpr int kButtonHeight = 50;
constexpr int kImageSize = 34;

// One item of a menu resource: a command, a separator (id 0, no text) or a pop-up (id -1).
struct MenuItem {
    // English text; TranslateMenu turns it into the interface language once the whole menu is
    // built.
    const char* text;
    int id;
};
// Zero is also the id the context-menu handlers read for no choice, so no command can use it.
constexpr int kSeparator = 0;
// Stored in a pop-up's own action so that its data holds no command id.
constexpr int kPopup = -1;

// The id kept in the action's data is what LoadMainMenu and UpdateCommandUi read back; a command
// that also has a toolbar button gets that button's picture.
QAction* addCommand(QMenu* menu, const char* text, int id)
{
    QAction* action = menu->addAction(QString::fromUtf8(text));
    action->setData(id);
    for (const ToolbarButton& button : kToolbarButtons)
        if (button.id == id)
            action->setIcon(QIcon(QString::fromLatin1(button.picture)));
    return action;
}

// A separator entry's text is ignored.
void addItems(QMenu* menu, std::initializer_list<MenuItem> items)
{
    for (const MenuItem& item : items) {
        if (item.id == kSeparator)
            menu->addSeparator();
        else
            addCommand(menu, item.text, item.id);
    }
}

QMenu* addPopup(QMenu* parent, const char* title)
{
    QMenu* popup = parent->addMenu(QString::fromUtf8(title));
    popup->menuAction()->setData(kPopup);
    return popup;
}

// Three top-level pop-ups, File, View and Help, with Language nested inside View; the text after a
// tab is shown by Qt as the item's shortcut column.
void buildMainMenu(QMenu* root)
{
    addItems(addPopup(root, "File"), {{"Scan Disk ...", ID_SCAN_DISK}, {"", kSeparator}, {"Exit", ID_EXIT}});
    QMenu* view = addPopup(root, "View");
    addItems(addPopup(view, "Language"),
             {{"English", ID_LANGUAGE_ENGLISH}, {"Chinese", ID_LANGUAGE_CHINESE}, {"Deutsch", ID_LANGUAGE_GERMAN},
              {"Espanol", ID_LANGUAGE_SPANISH}, {"Italian", ID_LANGUAGE_ITALIAN}, {"Francais", ID_LANGUAGE_FRENCH},
              {"Japanese", ID_LANGUAGE_JAPANESE}, {"Korean", ID_LANGUAGE_KOREAN},
              {"Portuguese", ID_LANGUAGE_PORTUGUESE}, {"Russian", ID_LANGUAGE_RUSSIAN}});
    addItems(view, {{"Find...\tCtrl+F", ID_FIND}, {"Prevoius", ID_FIND_PREVIOUS}, {"Next", ID_FIND_NEXT}});
    addItems(addPopup(root, "Help"), {{"Help ... \t F1", ID_HELP_CONTENTS}, {"About Qorvane Recovery", ID_ABOUT}});
}

// Items start disabled; OnRclickResultView runs UpdateCommandUi on the pop-up before showing it,
// so the flags decide what is usable.
void buildResultMenu(QMenu* root)
{
    QMenu* popup = addPopup(root, "List Files");
    addItems(popup, {{"Recover", ID_RECOVER}, {"Find...\tCtrl+F", ID_FIND}, {"Prevoius", ID_FIND_PREVIOUS},
                     {"Next", ID_FIND_NEXT}});
    for (QAction* action : popup->actions())
        action->setEnabled(false); // grayed until the flags say otherwise
}

// OnRclickDriveTree shows this menu without UpdateCommandUi, so its Scan item keeps the enabled
// state it was created with.
void buildDriveMenu(QMenu* root) { addItems(addPopup(root, "fscan"), {{"Scan", ID_SCAN_DISK}}); }

} // namespace

// Builds a menu resource as a menu whose pop-ups are its items, translated and with the toolbar's
// pictures; the caller owns it.
QMenu* CUndeleteDlg::LoadMenu(int menuId, QWidget* parent)
{
    auto* root = new QMenu(parent);
    // Any other id leaves the root menu empty.
    if (menuId == IDR_MAIN_MENU)
        buildMainMenu(root);
    else if (menuId == IDR_RESULT_MENU)
        buildResultMenu(root);
    else if (menuId == IDR_DRIVE_MENU)
        buildDriveMenu(root);
    TranslateMenu(root);
    return root;
}

void CUndeleteDlg::LoadMainMenu()
{
    // Parented to the window; ReloadMainMenu clears the bar and schedules this menu's deletion
    // before building a new one.
    mainMenu = LoadMenu(IDR_MAIN_MENU, this);
    mainMenu->setObjectName(QStringLiteral("mainMenu"));
    // A std::function lets the lambda call itself for nested pop-ups; its by-reference capture is
    // used only while LoadMainMenu runs, and the connected lambdas capture this, the menu and the
    // id by value.
    const std::function<void(QMenu*)> wire = [&](QMenu* menu) {
        // Every pop-up, the nested Language one included, refreshes its own items each time it
        // opens.
        connect(menu, &QMenu::aboutToShow, this, [this, menu] { UpdateCommandUi(menu); });
        for (QAction* action : menu->actions()) {
            if (action->menu() != nullptr) {
                wire(action->menu());
            } else if (!action->isSeparator()) {
                const int id = action->data().toInt();
                // Menu items pass the enable test in RouteMenuCommand before dispatch, unlike the
                // toolbar buttons.
                connect(action, &QAction::triggered, this, [this, id] { RouteMenuCommand(id); });
            }
        }
    };
    for (QAction* popup : mainMenu->actions()) {
        wire(popup->menu());
        // The bar gets the pop-ups' actions while mainMenu stays their owner.
        menuBar_->addAction(popup);
    }
    // Sets the initial enabled states and check marks before any pop-up is opened.
    UpdateCommandUi(mainMenu);
}

// Sets every item's enabled state (and the language check marks) from the flags, as a pop-up
// opens and after each toolbar change.
void CUndeleteDlg::UpdateCommandUi(QMenu* menu)
{
    if (menu == nullptr)
        return;
    for (QAction* action : menu->actions()) {
        if (action->menu() != nullptr) {
            UpdateCommandUi(action->menu());
            continue;
        }
        if (action->isSeparator())
            continue;
        const int id = action->data().toInt();
        // A command's position in LanguageCommands is also its index in languageChecked.
        const auto language = std::find(LanguageCommands.begin(), LanguageCommands.end(), id);
        if (language != LanguageCommands.end()) {
            action->setCheckable(true);
            action->setChecked(languageChecked[language - LanguageCommands.begin()]);
        }
        // Language commands and the others without a flag reach the default case and are always
        // enabled.
        action->setEnabled(IsCommandEnabled(id));
    }
}

// Blocks until an item is chosen or the menu is dismissed, and returns nullptr in the latter case.
QAction* CUndeleteDlg::TrackPopupMenu(QMenu* menu, const QPoint& globalPos) { return menu->exec(globalPos); }

void CUndeleteDlg::OnRclickResultView(QAbstractItemView* view, const QPoint& pos)
{
    QMenu* menu = LoadMenu(IDR_RESULT_MENU, this);
    QMenu* popup = menu->actions().value(0)->menu();
    UpdateCommandUi(popup);
    const auto* viewport = qobject_cast<QAbstractScrollArea*>(view);
    // For a scroll area the position is taken in its viewport's coordinates, for any other view in
    // the view's own.
    const QPoint global = viewport != nullptr ? viewport->viewport()->mapToGlobal(pos) : view->mapToGlobal(pos);
    QAction* chosen = TrackPopupMenu(popup, global);
    const int id = chosen != nullptr && chosen->isEnabled() ? chosen->data().toInt() : 0;
    delete menu;
    // Only these four commands are dispatched; zero, a dismissed menu, does nothing.
    if (id == ID_FIND || id == ID_RECOVER || id == ID_FIND_PREVIOUS || id == ID_FIND_NEXT)
        DispatchCommand(id);
}

void CUndeleteDlg::CreateToolBar()
{
    // A child of the client area; LayoutPanes gives it the top band's rectangle.
    toolBar = new QToolBar(client_);
    toolBar->setObjectName(QStringLiteral("toolBar"));
    toolBar->setProperty("controlId", AFX_IDW_TOOLBAR);
    toolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    toolBar->setIconSize(QSize(kImageSize, kImageSize));
    toolBar->setMovable(false);
    for (int i = 0; i < ToolbarButtonCount; ++i) {
        const ToolbarButton& button = kToolbarButtons[i];
        // Created without a label; ApplyToolbarTexts sets the translated labels, so they follow a
        // language change on the next tab switch or row change.
        QAction* action = toolBar->addAction(QIcon(QString::fromLatin1(button.picture)), QString());
        action->setData(button.id);
        toolbarActions_[i] = action;
        if (QWidget* widget = toolBar->widgetForAction(action))
            widget->setMinimumHeight(kButtonHeight);
        // A button's command runs without the menus' enable test: a disabled button cannot be pressed.
        connect(action, &QAction::triggered, this, [this, id = button.id] { DispatchCommand(id); });
    }
}

void CUndeleteDlg::ApplyToolbarTexts()
{
    for (int i = 0; i < ToolbarButtonCount; ++i)
        if (*kToolbarButtons[i].text != '\0')
            toolbarActions_[i]->setText(Translate(QString::fromLatin1(kToolbarButtons[i].text)));
}

void CUndeleteDlg::ApplyToolbarRow(ToolbarRow row)
{
    // Example: ResultTab or ScanEnd enables buttons 1 to 4 and disables Scan Disk; StartUp,
    // DisksTab and any other row do the reverse.
    const bool resultCommands = row == ToolbarRow::ResultTab || row == ToolbarRow::ScanEnd;
    ApplyToolbarTexts();
    toolbarActions_[0]->setEnabled(!resultCommands);
    for (int i = 1; i <= 4; ++i)
        toolbarActions_[i]->setEnabled(resultCommands);
    // Preview and About stay hidden in every row.
    toolbarActions_[5]->setVisible(false);
    toolbarActions_[6]->setVisible(false);
    // The five flags always equal their buttons' states.
    commandEnabled[FlagScanDisk] = !resultCommands;
    commandEnabled[FlagRecover] = resultCommands;
    commandEnabled[FlagFind] = resultCommands;
    commandEnabled[FlagPrevious] = resultCommands;
    commandEnabled[FlagNext] = resultCommands;
    // The menu bar's items are refreshed at once from the flags just set.
    UpdateCommandUi(mainMenu);
}
