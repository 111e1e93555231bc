// The main window's commands: the enable test, the dispatcher, the tabs, the keys Enter and
// Escape, and the handlers that later features fill.
#include "app/mainwindow/CUndeleteDlg.h"
#include "app/results/CDirectoryTree.h"
#include "app/results/CListCtrlEx.h"
#include "app/find/FindMarkEngine.h"
#include "app/results/ResultViews.h"

#include "disk/tree/FileNode.h"
#include "app/dialogs/CSignatureDlg.h"

#include <QKeyEvent>
#include <QTabBar>
#include <QTextEdit>
#include <QTreeView>
#include <QTreeWidget>

#include <algorithm>
#include <array>

bool CUndeleteDlg::IsCommandEnabled(int id) const
{
    switch (id) {
    case ID_RECOVER: return commandEnabled[FlagRecover];
    case ID_PREVIEW: return commandEnabled[FlagPreview];
    case ID_FILE_TYPES: return commandEnabled[FlagFileTypes];
    case ID_SCAN_DISK: return commandEnabled[FlagScanDisk];
    case ID_FIND: return commandEnabled[FlagFind];
    case ID_FIND_PREVIOUS: return commandEnabled[FlagPrevious];
    case ID_FIND_NEXT: return commandEnabled[FlagNext];
    default: return true; // every other command has a handler and no flag
    }
}

void CUndeleteDlg::RouteMenuCommand(int id)
{
    if (IsCommandEnabled(id))
        DispatchCommand(id); // a disabled command is dropped without a word
}

void CUndeleteDlg::DispatchCommand(int id)
{
    // A recovery takes the whole window, as a modal dialog would, until its end sequence has run.
    if (recovering_)
        return;
    // These walk the found-file tree or read the scanned device, which the running scan is about
    // to replace: they wait for its end, whatever the flags say.
    const bool needsResult =
        id == ID_RECOVER || id == ID_FIND || id == ID_FIND_PREVIOUS || id == ID_FIND_NEXT || id == ID_PREVIEW;
    if (ScanRunning && needsResult)
        return;
    emit commandDispatched(id);
    switch (id) {
    case ID_SCAN_DISK: OnScanDiskCommand(); break;
    case ID_EXIT: OnExit(); break;
    case ID_RECOVER: OnRecover(); break;
    case ID_FIND: OnFind(); break;
    case ID_FIND_PREVIOUS: OnFindPrevious(); break;
    case ID_FIND_NEXT: OnFindNext(); break;
    case ID_PREVIEW: OnPreview(); break;
    case ID_ABOUT: OnAbout(); break;
    case ID_FILE_TYPES: OnFileTypes(); break;
    case ID_HELP_CONTENTS: OnShowHelp(); break;
    case ID_LANGUAGE_ENGLISH: case ID_LANGUAGE_GERMAN: case ID_LANGUAGE_ITALIAN: case ID_LANGUAGE_RUSSIAN:
    case ID_LANGUAGE_SPANISH: case ID_LANGUAGE_FRENCH: case ID_LANGUAGE_JAPANESE: case ID_LANGUAGE_PORTUGUESE:
    case ID_LANGUAGE_CHINESE: case ID_LANGUAGE_KOREAN: OnLanguage(id); break;
    default: break;
    }
}

void CUndeleteDlg::OnScanDiskCommand() { OnScanDisk(); }

void CUndeleteDlg::OnExit() { done(QDialog::Rejected); }

// The file-types dialog runs without a parent window; its result is not used.
void CUndeleteDlg::OnFileTypes() { RunFileTypesDialog(); }

// The user chose a tab: show its panes and apply its toolbar row.
void CUndeleteDlg::OnSwitchPage(int tab)
{
    ApplyToolbarTexts();
    if (tab != disksTab && tab != resultTab)
        return;
    const bool disks = tab == disksTab;
    ShowPanes(disks);
    ApplyToolbarRow(disks ? ToolbarRow::DisksTab : ToolbarRow::ResultTab);
    LayoutPanes();
    tabBar->update();
}

// Qt passes the focus of a widget being hidden to the next one in the chain, which may be the
// other pane about to be hidden; an item view asked to pass it on moves its own current row
// instead and keeps the focus while hidden, and the user's keys then mark and select what cannot
// be seen. So the focus goes into the shown panes first, and only then are the others hidden.
// A tab bar that has the focus keeps it: its arrows choose the tab, as a tab control's do.
void CUndeleteDlg::ShowPanes(bool disks)
{
    const std::array<QWidget*, 2> disksPanes{driveTree, infoPanel};
    const std::array<QWidget*, 2> resultPanes{resultTree, resultList};
    const auto& shown = disks ? disksPanes : resultPanes;
    const auto& hidden = disks ? resultPanes : disksPanes;
    for (QWidget* pane : shown)
        pane->show();
    if (focusWidget() != tabBar)
        shown[0]->setFocus(Qt::OtherFocusReason);
    for (QWidget* pane : hidden)
        pane->hide();
}

void CUndeleteDlg::SelectTab(int tab)
{
    const QSignalBlocker quiet(tabBar);
    tabBar->setCurrentIndex(tab);
}

void CUndeleteDlg::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        OnOK();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event); // Escape arrives at reject(), which does nothing
}

// Enter previews the selected file.
void CUndeleteDlg::OnOK() { DispatchCommand(ID_PREVIEW); }

void CUndeleteDlg::OnClickDirTree() {}

// A double click on a list row opens a folder in the result tree, or previews a file.
void CUndeleteDlg::OnDblclkFileList()
{
    const std::vector<FileNode*> rows = resultList->SelectedNodes();
    if (rows.empty())
        return;
    FileNode* node = rows.front();
    if (node != nullptr && node->isFolder)
        SelectResultFolder(node);
    else
        DispatchCommand(ID_PREVIEW);
}

FileNode* CUndeleteDlg::FileNodeOfListRow(int row) const { return resultList->NodeAt(row); }

void CUndeleteDlg::SelectResultFolder(FileNode* folder) { resultViews->SelectNode(folder); }

void CUndeleteDlg::ShowResultTree(FileNode* root)
{
    findEngine->ResultTreeReplaced(); // the node it remembers is about to be freed
    resultViews->ShowResultTree(root);
}

FileNode* CUndeleteDlg::resultRoot() const { return resultViews != nullptr ? resultViews->Root() : nullptr; }
