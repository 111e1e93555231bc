// The "File Types" dialog: a check-box tree of the 200 file types of the RAW scan. OK publishes
// the checked types as the new enabled set in one step; Cancel leaves the set as it was.
#pragma once

#include "signature/table/SignatureTable.h"

#include <QDialog>

class CSignatureScanner;
class QTreeWidget;
class QTreeWidgetItem;

class CSignatureDlg : public QDialog {
    Q_OBJECT

public:
    // The callers pass no parent; the scanner defaults to the program's one.
    explicit CSignatureDlg(QWidget* parent = nullptr, CSignatureScanner* scanner = nullptr);

    // Fills the tree from the table; DoModal calls it before the modal loop.
    bool OnInitDialog();
    int DoModal();

    QTreeWidget* typeTree() const { return typeTree_; }
    QTreeWidgetItem* rootItem() const { return root_; }

    // The item data role holding -1 for the root and the table index for a type.
    static constexpr int kIndexRole = Qt::UserRole;
    static constexpr int kTreeControlId = 1036;

    void OnBnClickedOk();
    void OnBnClickedCancel();

protected:
    // Escape and the close box cancel.
    void reject() override;

private:
    void InitTypeTree();
    QTreeWidgetItem* AddTypeItem(QTreeWidgetItem* parent, const QString& name, const QString& description,
                                 int itemData, bool folder, int check);
    void SortRootChildren();

    CSignatureScanner& scanner_;
    QTreeWidget* typeTree_ = nullptr;
    QTreeWidgetItem* root_ = nullptr;
    // The enabled set as it stood when the dialog last opened; Cancel puts it back.
    EnabledSet EnabledBackup;
};

// Runs the dialog modally without a parent window, as both of its openers do; the answer is not used.
void RunFileTypesDialog();
