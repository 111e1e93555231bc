// The scan-mode dialog laid out from its template (dialog units), and its mode choice.
#include "app/dialogs/CScanWizard.h"

#include "app/mainwindow/DialogUnits.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace {

// One handler for the whole program, created on first use and shared by every CScanWizard; it
// stays empty until SetRawSettingsHandler fills it, and then OnRawSettings does nothing.
CScanWizard::RawSettingsHandler& rawSettingsHandler()
{
    static CScanWizard::RawSettingsHandler handler;
    return handler;
}

} // namespace

// Replaces any earlier handler; dialogs already open see the new one, because OnRawSettings looks
// it up at click time.
void CScanWizard::SetRawSettingsHandler(RawSettingsHandler handler)
{
    rawSettingsHandler() = std::move(handler);
}

CScanWizard::CScanWizard(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Select search process"));
    // The font is set before dialogBaseUnits reads it, because every template rectangle below is
    // converted with these base units.
    QFont dialogFont = font();
    dialogFont.setPointSize(8);
    setFont(dialogFont);
    const DialogBaseUnits base = dialogBaseUnits(font());
    // The template's 375 by 189 dialog units become a fixed pixel size, so the user cannot resize
    // the dialog.
    setFixedSize(dialogUnitsToPixels(QRect(0, 0, 375, 189), base).size());

    // Records the template's control id as the "controlId" property and places the widget from its
    // dialog-unit rectangle.
    auto place = [&](QWidget* w, int id, int x, int y, int cx, int cy) {
        w->setProperty("controlId", id);
        w->setGeometry(dialogUnitsToPixels(QRect(x, y, cx, cy), base));
    };
    auto label = [&](int id, const char* text, int x, int y, int cx, int cy) {
        auto* l = new QLabel(QString::fromLatin1(text), this);
        l->setWordWrap(true);
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        place(l, id, x, y, cx, cy);
    };

    scanButton = new QPushButton(QStringLiteral("Scan"), this);
    scanButton->setDefault(true);
    // As the default button, Scan is pressed by Enter.
    place(scanButton, 1, 306, 168, 50, 14);
    cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    place(cancelButton, 2, 244, 168, 50, 14);
    auto* group = new QGroupBox(QStringLiteral("Select search process"), this);
    // The group box gets the id -1 because it has no control id of its own.
    place(group, -1, 7, 7, 361, 154);
    group->lower(); // drawn behind the controls laid over it, as in the template

    // The three radio buttons share this dialog as their parent, so Qt's auto-exclusive grouping
    // lets only one of them be checked at a time.
    fastScan = new QRadioButton(QStringLiteral("Fast Scan"), this);
    place(fastScan, IDC_FAST_SCAN, 14, 22, 290, 10);
    fullScan = new QRadioButton(QStringLiteral("Full Scan"), this);
    place(fullScan, IDC_FULL_SCAN, 14, 69, 290, 10);
    rawScan = new QRadioButton(QStringLiteral("RAW Scan"), this);
    place(rawScan, IDC_RAW_SCAN, 14, 98, 289, 10);
    rawSettings = new QPushButton(QStringLiteral("RAW Settings"), this);
    // Stays disabled until the user chooses RAW Scan; OnRawScan enables it.
    rawSettings->setEnabled(false);
    place(rawSettings, IDC_RAW_SETTINGS, 15, 139, 60, 16);
    label(IDC_FAST_TEXT,
          "Gives you quick access to deleted files in basic situations, such as \"Shift+Delete\" or when "
          "emptying the Recycling Bin. This is a fast scan that gives you a great chance of recovering "
          "the deleted files.",
          18, 34, 304, 29);
    label(IDC_FULL_TEXT, "Recover files from a formatted volume. In this case, a complete scan of the disc.", 18, 81,
          287, 10);
    label(IDC_RAW_TEXT,
          "Allows you to scan severely corrupted partitions with damaged directory structures using a file "
          "signature search algorithm. RAW Scan will read all sectors on the disk sequentially looking for "
          "specific file header signatures. ",
          18, 111, 293, 26);

    connect(scanButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    // The handlers listen to clicked rather than toggled, so the setChecked in OnInitDialog
    // changes no mode and mode keeps its starting 0, which matches Fast Scan.
    connect(fastScan, &QRadioButton::clicked, this, &CScanWizard::OnFastScan);
    connect(fullScan, &QRadioButton::clicked, this, &CScanWizard::OnFullScan);
    connect(rawScan, &QRadioButton::clicked, this, &CScanWizard::OnRawScan);
    connect(rawSettings, &QPushButton::clicked, this, &CScanWizard::OnRawSettings);
    // Runs after all the widgets exist, so the checked state and the focus land on a real button.
    OnInitDialog();
}

void CScanWizard::OnInitDialog()
{
    fastScan->setChecked(true);
    fastScan->setFocus();
}

void CScanWizard::OnFastScan()
{
    // GetScanMode returns 0, 1 or 2 for Fast, Full and RAW after exec.
    mode = 0;
    rawSettings->setEnabled(false);
}

void CScanWizard::OnFullScan()
{
    mode = 1;
    rawSettings->setEnabled(false);
}

void CScanWizard::OnRawScan()
{
    mode = 2;
    rawSettings->setEnabled(true);
}

void CScanWizard::OnRawSettings()
{
    if (auto& handler = rawSettingsHandler())
        handler(nullptr); // the file-types dialog has no parent window; its answer is not used here
}
