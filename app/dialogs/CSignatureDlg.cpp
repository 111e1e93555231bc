// The file-types dialog: its template, the tree of types with their check boxes, OK and Cancel.
#include "app/dialogs/CSignatureDlg.h"

#include "app/mainwindow/DialogUnits.h"
#include "signature/sweep/CSignatureScanner.h"

#include <QFileIconProvider>
#include <QLabel>
#include <QMimeDatabase>
#include <QPushButton>
#include <QTreeWidget>

#include <algorithm>

namespace {

// The file-types dialog's places, in dialog units (a quarter of the font's average character
// width across, an eighth of its height down), so that it grows with the desktop font.
const QRect kDialogSize(0, 0, 260, 236);
const QRect kLabelRect(7, 7, 111, 8);
const QRect kTreeRect(7, 20, 246, 191);
const QRect kOkRect(148, 215, 50, 14);
const QRect kCancelRect(203, 215, 50, 14);

constexpr int kNoCheck = -1; // AddTypeItem's "leave the check box alone"

// The icon the desktop shows for a file of that name: by its extension, or a folder.
QIcon iconFor(const QString& iconPath, bool folder)
{
    static const QFileIconProvider provider;
    if (folder)
        return provider.icon(QAbstractFileIconProvider::Folder);
    const QMimeType type = QMimeDatabase().mimeTypeForFile(iconPath, QMimeDatabase::MatchExtension);
    return QIcon::fromTheme(type.iconName(), QIcon::fromTheme(type.genericIconName(),
                                                               provider.icon(QAbstractFileIconProvider::File)));
}

} // namespace

CSignatureDlg::CSignatureDlg(QWidget* parent, CSignatureScanner* scanner)
    : QDialog(parent), scanner_(scanner != nullptr ? *scanner : SignatureScanner())
{
    setObjectName(QStringLiteral("CSignatureDlg"));
    setWindowTitle(QStringLiteral("File Types"));
    setFont(QFont(QStringLiteral("MS Shell Dlg"), 8));
    const DialogBaseUnits base = dialogBaseUnits(font());
    setFixedSize(dialogUnitsToPixels(kDialogSize, base).size());

    auto* label = new QLabel(QStringLiteral("Select file types:"), this);
    label->setGeometry(dialogUnitsToPixels(kLabelRect, base));

    typeTree_ = new QTreeWidget(this);
    typeTree_->setObjectName(QStringLiteral("typeTree"));
    typeTree_->setProperty("controlId", kTreeControlId);
    typeTree_->setGeometry(dialogUnitsToPixels(kTreeRect, base));
    typeTree_->setHeaderHidden(true);
    typeTree_->setRootIsDecorated(true);
    typeTree_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("okButton"));
    ok->setGeometry(dialogUnitsToPixels(kOkRect, base));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    cancel->setGeometry(dialogUnitsToPixels(kCancelRect, base));
    connect(ok, &QPushButton::clicked, this, &CSignatureDlg::OnBnClickedOk);
    connect(cancel, &QPushButton::clicked, this, &CSignatureDlg::OnBnClickedCancel);
}

int CSignatureDlg::DoModal()
{
    OnInitDialog();
    return exec();
}

void CSignatureDlg::InitTypeTree()
{
    typeTree_->setColumnCount(1);
    typeTree_->setIconSize(QSize(16, 16));
}

bool CSignatureDlg::OnInitDialog()
{
    InitTypeTree();
    typeTree_->clear();
    root_ = AddTypeItem(nullptr, QStringLiteral("File Types"), QString(), -1, true, kNoCheck);
    // The root's box follows its children: checked when all are, and it checks or clears them all.
    root_->setFlags(root_->flags() | Qt::ItemIsUserCheckable | Qt::ItemIsAutoTristate);
    for (uint32_t i = 0; i < kSignatureCount; ++i) {
        char name[15];
        char description[140];
        scanner_.GetName(i, name);
        scanner_.GetDescription(i, description);
        const uint8_t enabled = scanner_.IsEnabled(i);
        // The table's names are ASCII; a stray byte stays visible as its Latin-1 character.
        AddTypeItem(root_, QString::fromLatin1(name, qstrnlen(name, sizeof name)),
                    QString::fromLatin1(description, qstrnlen(description, sizeof description)), int(i), false,
                    enabled != 0 ? 1 : 0);
        EnabledBackup[i] = enabled != 0;
    }
    SortRootChildren();
    root_->setExpanded(true);
    typeTree_->setCurrentItem(nullptr);
    typeTree_->clearSelection();
    return true;
}

QTreeWidgetItem* CSignatureDlg::AddTypeItem(QTreeWidgetItem* parent, const QString& name,
                                            const QString& description, int itemData, bool folder, int check)
{
    const QString iconPath = QStringLiteral("1.") + name + (folder ? QStringLiteral("*") : QString());
    QString text = name;
    if (!description.isEmpty())
        text += QStringLiteral(" (") + description + QLatin1Char(')');
    auto* item = parent != nullptr ? new QTreeWidgetItem(parent, QStringList{text})
                                   : new QTreeWidgetItem(typeTree_, QStringList{text});
    item->setIcon(0, iconFor(iconPath, folder));
    item->setData(0, kIndexRole, itemData);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    if (check == 0 || check == 1)
        item->setCheckState(0, check == 1 ? Qt::Checked : Qt::Unchecked);
    return item;
}

// Alphabetical by text, ignoring case, as the tree control sorts; an empty text comes first.
void CSignatureDlg::SortRootChildren()
{
    QList<QTreeWidgetItem*> children = root_->takeChildren();
    std::stable_sort(children.begin(), children.end(), [](const QTreeWidgetItem* a, const QTreeWidgetItem* b) {
        return a->text(0).compare(b->text(0), Qt::CaseInsensitive) < 0;
    });
    root_->addChildren(children);
}

void CSignatureDlg::OnBnClickedOk()
{
    accept();
    // The whole choice is published at once: a sweep running meanwhile sees the old set or the new.
    EnabledSet chosen;
    for (int row = 0; row < root_->childCount(); ++row) {
        const QTreeWidgetItem* item = root_->child(row);
        const int index = item->data(0, kIndexRole).toInt();
        if (item->checkState(0) == Qt::Checked && index >= 0 && index < int(kSignatureCount))
            chosen.set(size_t(index));
    }
    scanner_.table().setEnabledSet(chosen);
}

void CSignatureDlg::OnBnClickedCancel()
{
    QDialog::reject();
    scanner_.table().setEnabledSet(EnabledBackup);
}

void CSignatureDlg::reject() { OnBnClickedCancel(); }

void RunFileTypesDialog()
{
    CSignatureDlg dialog;
    dialog.DoModal();
}
