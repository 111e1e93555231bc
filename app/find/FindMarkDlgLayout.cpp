// The controls of the "Find" dialog, placed from the dialog template's dialog units.
#include "app/find/FindMarkDlg.h"

#include "app/mainwindow/DialogUnits.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QKeyEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>

namespace {

// A dialog template's rectangles in pixels for one font.
struct TemplateUnits {
    // The base units belong to the dialog's font; rect converts one template rectangle with them.
    DialogBaseUnits base;
    QRect rect(int x, int y, int w, int h) const { return dialogUnitsToPixels(QRect(x, y, w, h), base); }
};

// The order must match FilterKind (AllFiles 0 ... RegularExpression 3), because the exchange
// stores the combo's index as the member.
QStringList kindTexts()
{
    return {QStringLiteral("All Files:"), QStringLiteral("File Extensions:"), QStringLiteral("Files:"),
            QStringLiteral("Regular Expression:")};
}

// The order must match Scope, from EntireDisk 0 to CurrentFolder 3, for the same index-as-value
// reason.
QStringList scopeTexts()
{
    return {QStringLiteral("Entire disk"), QStringLiteral("From current folder"),
            QStringLiteral("Current folder and subfolders"), QStringLiteral("Current folder")};
}

// The order must match Mode: FindFirst 0, MarkMatches 1, UnmarkMatches 2.
QStringList modeTexts()
{
    return {QStringLiteral("Find first matched file"), QStringLiteral("Mark matched files"),
            QStringLiteral("Unmark matched files")};
}

// The order must match DateKind: Modified 0, Created 1, LastAccessed 2.
QStringList dateKindTexts()
{
    return {QStringLiteral("files Modified"), QStringLiteral("files Created"), QStringLiteral("files Last Accessed")};
}

// Up and Down keys in an up-down control's buddy step its number.
class ArrowKeys : public QObject {
public:
    ArrowKeys(QObject* parent, std::function<void(int)> step) : QObject(parent), step_(std::move(step)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Only key presses are examined; every other event goes on to the base filter.
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Up || key == Qt::Key_Down) {
                step_(key == Qt::Key_Up ? +1 : -1);
                // Returning true swallows the key, so the edit's cursor does not move as well.
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void(int)> step_;
};

// An up-down control: arrow buttons, and the Up and Down keys in its buddy edit, step the
// number in the buddy within [low, high].
QWidget* makeUpDown(QWidget* parent, QLineEdit* buddy, int low, int high)
{
    auto* box = new QWidget(parent);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Text that is not a number restarts at low, and otherwise the new value is clamped. Example
    // with 1..32767: "" plus Down gives 1, "5" plus Down gives 4, and "32767" plus Up stays 32767.
    auto step = [buddy, low, high](int delta) {
        bool ok = false;
        const int current = buddy->text().trimmed().toInt(&ok);
        buddy->setText(QString::number(qBound(low, ok ? current + delta : low, high)));
    };
    for (int delta : {+1, -1}) {
        auto* arrow = new QToolButton(box);
        arrow->setArrowType(delta > 0 ? Qt::UpArrow : Qt::DownArrow);
        // NoFocus leaves the keyboard focus in the buddy, so clicking an arrow does not take it
        // from the edit and the Up and Down keys keep working.
        arrow->setFocusPolicy(Qt::NoFocus);
        // Holding an arrow down repeats the click, stepping again and again.
        arrow->setAutoRepeat(true);
        arrow->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        QObject::connect(arrow, &QToolButton::clicked, box, [step, delta] { step(delta); });
        layout->addWidget(arrow);
    }
    // The filter is parented to the up-down box, so it lives as long as that control, and it holds
    // its own copy of step.
    buddy->installEventFilter(new ArrowKeys(box, step));
    return box;
}

QComboBox* makeList(QWidget* parent, const QStringList& texts)
{
    auto* combo = new QComboBox(parent);
    combo->addItems(texts);
    return combo;
}

QLineEdit* makeDigitsEdit(QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    // Only digits are admitted, so these boxes take no sign. An empty text still matches, and it
    // is refused only when read on OK.
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
    return edit;
}

QDateTimeEdit* makeDatePicker(QWidget* parent)
{
    auto* picker = new QDateTimeEdit(parent);
    picker->setDisplayFormat(QLocale().dateFormat(QLocale::ShortFormat));
    picker->setCalendarPopup(true);
    return picker;
}

} // namespace

void FindMarkDlg::BuildControls()
{
    setWindowTitle(QStringLiteral("Find"));
    // The template units are measured from this font, so it must be set before
    // dialogBaseUnits(font()) reads it.
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    const TemplateUnits du{dialogBaseUnits(font())};
    // The dialog is fixed at the template's 331 by 270 units, converted for this font.
    setFixedSize(du.rect(0, 0, 331, 270).size());

    // Frames first, so that the controls they surround lie above them.
    auto frame = [&](const QString& title, int x, int y, int w, int h) {
        (new QGroupBox(title, this))->setGeometry(du.rect(x, y, w, h));
    };
    frame({}, 7, 33, 201, 79);
    frame(QStringLiteral("Look at"), 212, 33, 112, 31);
    frame(QStringLiteral("Direction"), 212, 69, 112, 29);
    frame({}, 4, 112, 317, 133);
    // Two sunken separators, at template y 163 and 140, split the size, identifier and date rows
    // inside the lower frame.
    for (int y : {163, 140}) {
        auto* line = new QFrame(this);
        line->setFrameShape(QFrame::HLine);
        line->setFrameShadow(QFrame::Sunken);
        line->setGeometry(du.rect(7, y, 309, 1).adjusted(0, 0, 0, 2));
    }

    // Combo boxes are given the height of their closed field; the template's height is the list's.
    auto place = [&](int id, QWidget* w, int x, int y, int width, int height) {
        const bool isCombo = qobject_cast<QComboBox*>(w) != nullptr;
        w->setGeometry(du.rect(x, y, width, isCombo ? 12 : height));
        // Each placed widget is recorded by its template id in controls_ and as a "controlId"
        // property. The exchange's Control(id) lookups depend on this.
        w->setProperty("controlId", id);
        // A second insert under the same id replaces the first, so each id must be placed once.
        controls_.insert(id, w);
    };
    place(IdKind, makeList(this, kindTexts()), 7, 7, 83, 30);
    patternCombo = new QComboBox(this);
    patternCombo->setEditable(true);
    // With NoInsert, pressing Enter does not add the typed text to the list, so the list changes
    // only when code adds entries.
    patternCombo->setInsertPolicy(QComboBox::NoInsert);
    patternCombo->setCompleter(nullptr);  // typed text stays as typed
    place(IdPattern, patternCombo, 96, 7, 228, 30);
    place(IdScope, makeList(this, scopeTexts()), 17, 52, 182, 30);
    place(IdMatchCase, new QCheckBox(QStringLiteral("Match case"), this), 222, 102, 52, 10);
    place(IdMode, makeList(this, modeTexts()), 17, 81, 182, 30);
    place(IdFiles, new QCheckBox(QStringLiteral("Files"), this), 222, 49, 40, 10);
    place(IdFolders, new QCheckBox(QStringLiteral("Folders"), this), 265, 49, 59, 10);
    directionGroup_ = new QButtonGroup(this);
    place(IdUp, new QRadioButton(QStringLiteral("Up"), this), 222, 81, 42, 10);
    place(IdDown, new QRadioButton(QStringLiteral("Down"), this), 265, 82, 52, 10);
    // The button ids 0 and 1 equal Direction's Up and Down, which both button(direction) and
    // checkedId() in the exchange rely on.
    directionGroup_->addButton(static_cast<QRadioButton*>(Control(IdUp)), 0);
    directionGroup_->addButton(static_cast<QRadioButton*>(Control(IdDown)), 1);
    place(IdSizeFromCheck, new QCheckBox(QStringLiteral("Size From:"), this), 13, 124, 53, 10);
    place(IdSizeFrom, makeDigitsEdit(this), 70, 123, 33, 12);
    place(IdSizeFromUnit, makeList(this, SizeUnitNames()), 107, 123, 41, 30);
    place(IdSizeUpToCheck, new QCheckBox(QStringLiteral("Up To:"), this), 170, 124, 50, 10);
    place(IdSizeUpTo, makeDigitsEdit(this), 221, 123, 33, 12);
    place(IdSizeUpToUnit, makeList(this, SizeUnitNames()), 258, 123, 41, 30);
    place(IdFileIdCheck, new QCheckBox(QStringLiteral("File Id:"), this), 13, 148, 38, 10);
    place(IdFileId, new QLineEdit(this), 69, 145, 79, 14);
    place(IdDateCheck, new QCheckBox(QStringLiteral("Date"), this), 14, 173, 47, 10);
    place(IdDateKind, makeList(this, dateKindTexts()), 69, 171, 198, 30);
    dateRangeGroup_ = new QButtonGroup(this);
    place(IdLastDays, new QRadioButton(QStringLiteral("in the last"), this), 14, 192, 48, 10);
    place(IdLastMonths, new QRadioButton(QStringLiteral("in the last"), this), 14, 211, 53, 10);
    place(IdBetween, new QRadioButton(QStringLiteral("between"), this), 14, 228, 52, 10);
    for (int id : {IdLastDays, IdLastMonths, IdBetween})
        dateRangeGroup_->addButton(static_cast<QRadioButton*>(Control(id)), dateRangeGroup_->buttons().size());
    // These edits have no validator, so any text can be typed; ReadRangedNumber refuses
    // non-numbers on OK.
    auto* daysEdit = new QLineEdit(this);
    place(IdDays, daysEdit, 69, 189, 52, 14);
    // The up-down bounds 1..32767 equal the range ReadRangedNumber enforces, so stepping never
    // produces a value OK would refuse.
    place(IdDaysSpin, makeUpDown(this, daysEdit, 1, 32767), 159, 189, 10, 14);
    auto* monthsEdit = new QLineEdit(this);
    place(IdMonths, monthsEdit, 69, 208, 56, 14);
    place(IdMonthsSpin, makeUpDown(this, monthsEdit, 1, 32767), 160, 208, 10, 14);
    place(IdDateFrom, makeDatePicker(this), 69, 226, 55, 15);
    place(IdDateTo, makeDatePicker(this), 156, 226, 55, 15);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    // As the default button, OK is pressed by Enter anywhere in the dialog.
    ok->setDefault(true);
    place(IdOk, ok, 269, 249, 50, 14);
    place(IdCancel, new QPushButton(QStringLiteral("Cancel"), this), 214, 249, 50, 14);
    // OK goes through the overridden accept(), which can keep the dialog open when a check fails.
    connect(ok, &QPushButton::clicked, this, &FindMarkDlg::accept);
    connect(static_cast<QPushButton*>(Control(IdCancel)), &QPushButton::clicked, this, &FindMarkDlg::reject);

    (new QLabel(QStringLiteral("Look in:"), this))->setGeometry(du.rect(17, 41, 26, 8));
    (new QLabel(QStringLiteral("Mode:"), this))->setGeometry(du.rect(17, 70, 21, 8));
    place(IdDaysLabel, new QLabel(QStringLiteral("days"), this), 130, 192, 26, 8);
    place(IdMonthsLabel, new QLabel(QStringLiteral("months"), this), 130, 211, 27, 8);
    place(IdAndLabel, new QLabel(QStringLiteral("and"), this), 131, 229, 24, 8);
    // The "Static" text is replaced by the hint member whenever WriteControls runs.
    place(IdHint, new QLabel(QStringLiteral("Static"), this), 98, 23, 226, 8);
}
