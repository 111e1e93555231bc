// The interface language commands: store the choice, move the check mark and rebuild the menu
// bar in the new language at once. Other texts follow when their owners next set them.
#include "app/mainwindow/CUndeleteDlg.h"

#include "app/language/InterfaceLanguage.h"

#include <QMenu>
#include <QMenuBar>

#include <optional>

namespace {

std::optional<int> languageIndexOf(int commandId)
{
    for (int i = 0; i < LanguageCount; ++i)
        if (LanguageCommands[i] == commandId)
            return i;
    return std::nullopt;
}

} // namespace

void CUndeleteDlg::OnLanguage(int id)
{
    const std::optional<int> index = languageIndexOf(id);
    if (!index)
        return;
    // A failed write is not reported: the mark moves and the menu is rebuilt in whatever
    // language the settings then hold.
    (void)storeLanguage(static_cast<InterfaceLanguage>(*index));
    languageChecked.fill(false);
    languageChecked[*index] = true;
    ReloadMainMenu();
}

void CUndeleteDlg::ReloadMainMenu()
{
    // The command that called us runs from an item of the old menu: it goes once that is done.
    menuBar_->clear();
    if (mainMenu != nullptr)
        mainMenu->deleteLater();
    mainMenu = nullptr;
    LoadMainMenu();
}
