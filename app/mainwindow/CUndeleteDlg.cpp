// The main window's construction, creation of its controls and shutdown.
#include "app/mainwindow/CUndeleteDlg.h"

#include "app/results/CDirectoryTree.h"
#include "app/preview/CImageDlg.h"
#include "app/results/CListCtrlEx.h"
#include "app/preview/CPreviewDlg.h"
#include "app/progress/CProgressDialog.h"
#include "app/dialogs/CSaveDataDlg.h"
#include "app/mainwindow/DialogUnits.h"
#include "app/mainwindow/MenuBarStyle.h"
#include "app/find/FindMarkEngine.h"
#include "app/find/FindMarkSettings.h"
#include "app/results/ResultViews.h"
#include "app/progress/ScanRunner.h"
#include "disk/tree/FileNode.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QMenuBar>
#include <QTabBar>
#include <QTextEdit>
#include <QTreeView>
#include <QTreeWidget>
#include <QVBoxLayout>

bool ScanRunning = false;
QString ScannedEntryText;

// The pictures live in the interface library, which is static: its resources must be registered
// by name before the first use.
static void registerPictures() { Q_INIT_RESOURCE(qorvane); }

namespace {

// The window's template: 530 by 361 dialog units in Tahoma 8, and the drive tree and details
// panel at their template places (the pane layout moves them on the first size event).
const QRect kDialogSize(0, 0, 530, 361);
const QRect kDriveTreeTemplate(7, 65, 65, 263);
const QRect kInfoPanelTemplate(259, 36, 210, 84);

QFont templateFont() { return QFont(QStringLiteral("Tahoma"), 8); }

} // namespace

CUndeleteDlg::CUndeleteDlg(QWidget* parent)
    : QDialog(parent)
{
    findSettings = std::make_unique<FindMarkSettings>();
    findEngine = std::make_unique<FindMarkEngine>();
    registerPictures();
    setObjectName(QStringLiteral("CUndeleteDlg"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                   | Qt::WindowCloseButtonHint);
    mainIcon.addFile(QStringLiteral(":/qorvane/qorvane-16.png"));
    mainIcon.addFile(QStringLiteral(":/qorvane/qorvane-32.png"));
    mainIcon.addFile(QStringLiteral(":/qorvane/qorvane-48.png"));
    mainIcon.addFile(QStringLiteral(":/qorvane/qorvane-128.png"));
}

CUndeleteDlg::~CUndeleteDlg()
{
    // The worker uses the dialog's members until it ends: stop and join it before any goes.
    OnDestroy();
    // The views may still refer to the found-file tree; they go with the window first, then the tree.
    delete client_;
    client_ = nullptr;
    delete resultViews;
    resultViews = nullptr;
    ScanRunning = false; // no worker is left running
}

void CUndeleteDlg::CreateDialogWindow()
{
    if (created_)
        return;
    created_ = true;
    setWindowTitle(QStringLiteral("Qorvane Recovery"));
    setFont(templateFont());
    const DialogBaseUnits base = dialogBaseUnits(font());
    resize(dialogUnitsToPixels(kDialogSize, base).size());

    // The menu bar sits above the client area, as a window menu does; the client area holds
    // every control at the pixel places of the pane layout.
    auto* frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->setSpacing(0);
    menuBar_ = new QMenuBar(this);
    MenuBarStyle::Apply(menuBar_);
    frame->setMenuBar(menuBar_);
    client_ = new QWidget(this);
    client_->setObjectName(QStringLiteral("client"));
    client_->setMouseTracking(true);
    client_->installEventFilter(this);
    frame->addWidget(client_);

    if (OnCreate() != 0)
        return;
    DoDataExchange();
    OnInitDialog();
}

int CUndeleteDlg::DoModal()
{
    CreateDialogWindow();
    return exec();
}

int CUndeleteDlg::OnCreate()
{
    tabBar = new QTabBar(client_);
    tabBar->setObjectName(QStringLiteral("tabBar"));
    tabBar->setProperty("controlId", IDC_TAB_BAR);

    resultTree = new CDirectoryTree(client_);
    resultTree->setObjectName(QStringLiteral("resultTree"));
    resultTree->setProperty("controlId", IDC_RESULT_TREE);
    resultTree->setGeometry(0, 0, 100, 100);

    resultList = new CListCtrlEx(client_);
    resultList->setObjectName(QStringLiteral("resultList"));
    resultList->setProperty("controlId", IDC_RESULT_LIST);
    resultList->setGeometry(50, 0, 100, 100);
    resultViews = new ResultViews(resultTree, resultList);

    scanProgress = new CProgressDialog(this);
    saveProgress = new CSaveDataDlg(this);
    textPreview = new CPreviewDlg(this);
    imagePreview = new CImageDlg(this);

    for (QAbstractItemView* view : std::initializer_list<QAbstractItemView*>{resultTree, resultList})
        view->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(resultTree, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { OnRclickResultView(resultTree, pos); });
    connect(resultList, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { OnRclickResultView(resultList, pos); });
    connect(resultTree, &QAbstractItemView::clicked, this, [this] { OnClickDirTree(); });
    connect(resultList, &QAbstractItemView::doubleClicked, this, [this] { OnDblclkFileList(); });

    resultTree->hide();
    resultList->hide();
    return 0;
}

void CUndeleteDlg::DoDataExchange()
{
    const DialogBaseUnits base = dialogBaseUnits(font());

    driveTree = new QTreeWidget(client_);
    driveTree->setObjectName(QStringLiteral("driveTree"));
    driveTree->setProperty("controlId", IDC_DRIVE_TREE);
    driveTree->setGeometry(dialogUnitsToPixels(kDriveTreeTemplate, base));
    driveTree->setHeaderHidden(true);
    driveTree->setColumnCount(1);
    driveTree->setRootIsDecorated(true);
    driveTree->setContextMenuPolicy(Qt::CustomContextMenu);
    driveTree->setExpandsOnDoubleClick(false);
    connect(driveTree, &QTreeWidget::itemDoubleClicked, this, [this] { OnDblclkDriveTree(); });
    connect(driveTree, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { OnRclickDriveTree(pos); });
    connect(driveTree, &QTreeWidget::currentItemChanged, this, [this] { OnSelchangedDriveTree(); });

    infoPanel = new QTextEdit(client_);
    infoPanel->setObjectName(QStringLiteral("infoPanel"));
    infoPanel->setProperty("controlId", IDC_INFO_PANEL);
    infoPanel->setGeometry(dialogUnitsToPixels(kInfoPanelTemplate, base));
    infoPanel->setReadOnly(true);
    infoPanel->setLineWrapMode(QTextEdit::NoWrap);
}

// Both progress windows open at the drive tree's corner (also while that is hidden), centred on
// the client area's width and height, created anew for each operation.
void CUndeleteDlg::BeginProgress(ProgressDialogBase& progress, const QString& title)
{
    const QPoint corner = driveTree->mapToGlobal(QPoint(0, 0));
    progress.Begin(corner.x(), corner.y(), client_->width(), client_->height(), title);
}

void CUndeleteDlg::StopScanWorker()
{
    if (scanRunner != nullptr)
        scanRunner->abandonAndJoin();
}

void CUndeleteDlg::OnDestroy()
{
    StopScanWorker();
    // A recovery whose walk has not begun never begins; a running walk stops after the file it
    // is copying, and its end sequence is dropped.
    if (saveProgress != nullptr)
        saveProgress->DropPendingStart();
    if (recoveryRunner != nullptr)
        recoveryRunner->abandonAndJoin();
    recovering_ = false;
    ntfsHandle.reset();
}

void CUndeleteDlg::OnClose()
{
    done(QDialog::Rejected);
    OnDestroy();
}

// A close during a recovery waits for the recovery's end: every marked file is copied and the
// end is told, and then the window closes (OnRecoveryEnd).
void CUndeleteDlg::closeEvent(QCloseEvent* event)
{
    if (recovering_) {
        closeAfterRecovery_ = true;
        event->ignore();
        return;
    }
    OnClose();
    event->accept();
}

// Escape reaches the dialog as a reject: it does nothing, so Escape never closes the window.
void CUndeleteDlg::reject() { OnCancel(); }

void CUndeleteDlg::OnCancel() {}
