// The main window's drive tree: filled by the drive enumeration, with its double click and
// context menu.
#include "app/mainwindow/CUndeleteDlg.h"

#include "app/language/Translate.h"
#include "app/mainwindow/UiServices.h"
#include "disk/scan/FileScanJob.h"

#include <QCoreApplication>
#include <QMenu>
#include <QTimer>
#include <QTreeWidget>

namespace {

// A drive-tree entry; it owns the copy of its partition record for the life of the tree.
class PartitionItem : public QTreeWidgetItem {
public:
    // The base constructor with a parent item appends the new entry under that item, so the drive
    // tree frees it along with its parent.
    PartitionItem(QTreeWidgetItem* parent, const QString& text, const PartitionRecord& partition)
        : QTreeWidgetItem(parent, QStringList{text}), record(partition)
    {
    }
    PartitionRecord record;
};

} // namespace

void CUndeleteDlg::FillDriveTree()
{
    computerItem = new QTreeWidgetItem(driveTree, QStringList{Translate(QStringLiteral("My computer"))});
    // Cleared before the enumeration so that the warning joins only this run's reports, which
    // ReportProblem appends.
    driveProblems_.clear();
    auto result = ScanLogicalDrives(*this);
    if (!driveProblems_.isEmpty()) {
        // Told once the window shows the filled tree, so that the user sees what was listed.
        QTimer::singleShot(0, this, [this, text = driveProblems_.join(QStringLiteral("\n\n"))] {
            uiServices().messageBox(this, text, QStringLiteral("Disks"), UiServices::Ok, UiServices::Warning);
        });
    }
    // On success nothing more is said; any collected problems still show through the timer.
    if (result)
        return;
    const platform::Error& error = result.error();
    // Access denied gets the administrator-rights text, naming this program's path, instead of the
    // error message.
    if (error.code == platform::win::AccessDenied) {
        uiServices().messageBox(this, AdministratorRightsText(QCoreApplication::applicationFilePath()), QString(), UiServices::Ok, UiServices::Warning);
        return;
    }
    uiServices().messageBox(this, QString::fromStdString(error.message()), QStringLiteral("Error in ScanLogicalDrives"),
                            UiServices::Ok, UiServices::Critical);
}

void CUndeleteDlg::InsertPartitionItem(const QString& text, const PartitionRecord& record)
{
    // Each insertion replaces lastPartitionItem, so it always points at the entry inserted most
    // recently.
    lastPartitionItem = new PartitionItem(computerItem, text, record);
}

void CUndeleteDlg::SelectFirstItem()
{
    // Null when no partition was inserted; the tree then has no current item.
    if (lastPartitionItem != nullptr)
        driveTree->setCurrentItem(lastPartitionItem);
}

void CUndeleteDlg::ExpandRoot()
{
    if (computerItem != nullptr)
        computerItem->setExpanded(true);
}

void CUndeleteDlg::ReportProblem(const QString& message) { driveProblems_.push_back(message); }

const PartitionRecord* CUndeleteDlg::SelectedPartition() const
{
    // The root and any other plain item fail the cast, so only a partition entry yields a record;
    // the pointer lives as long as its item.
    const auto* item = dynamic_cast<const PartitionItem*>(driveTree != nullptr ? driveTree->currentItem() : nullptr);
    return item != nullptr ? &item->record : nullptr;
}

void CUndeleteDlg::OnDblclkDriveTree() { DispatchCommand(ID_SCAN_DISK); }

void CUndeleteDlg::OnRclickDriveTree(const QPoint& pos)
{
    // A right click on an entry makes it current first, so the menu acts on it; a click on empty
    // space keeps the current entry.
    if (QTreeWidgetItem* hit = driveTree->itemAt(pos))
        driveTree->setCurrentItem(hit);
    QTreeWidgetItem* selected = driveTree->currentItem();
    const QString text = selected != nullptr ? selected->text(0) : QString();
    // The root is recognised by its translated text, the same string FillDriveTree gave it.
    if (text == Translate(QStringLiteral("My computer")))
        return; // the root offers no menu
    QMenu* menu = LoadMenu(IDR_DRIVE_MENU, this);
    // The menu resource's first action carries the pop-up that is actually shown.
    QMenu* popup = menu->actions().value(0) != nullptr ? menu->actions().value(0)->menu() : nullptr;
    QAction* chosen = popup != nullptr ? TrackPopupMenu(popup, driveTree->viewport()->mapToGlobal(pos)) : nullptr;
    // Zero stands for a dismissed menu or a disabled item.
    const int id = chosen != nullptr && chosen->isEnabled() ? chosen->data().toInt() : 0;
    // The id is read before the menu is freed, and the chosen action is not touched afterwards.
    delete menu;
    if (id == ID_SCAN_DISK)
        DispatchCommand(ID_SCAN_DISK);
}
