// Every window of the program as a person sees it on a real X display, in English, German and
// Korean: no two visible sibling widgets cover each other, no widget sticks out of its parent,
// and every label, button, tab and column title (and the list's numbers and dates) shows its
// whole text.
#include "tests/support/ScanDriving.h"

#include "app/dialogs/CAboutDlg.h"
#include "app/preview/CImageDlg.h"
#include "app/preview/CPreviewDlg.h"
#include "app/progress/CProgressDialog.h"
#include "app/dialogs/CSaveDataDlg.h"
#include "app/dialogs/CScanWizard.h"
#include "app/find/FindMarkDlg.h"
#include "app/language/InterfaceLanguage.h"
#include "app/preview/PreviewFileTypes.h"
#include "app/results/ResultViews.h"
#include "app/dialogs/CSignatureDlg.h"

#include <QAbstractSpinBox>
#include <QBuffer>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTabBar>
#include <QTableView>
#include <QTextLayout>
#include <QToolButton>

#include <functional>

namespace {

// Gives a widget's class, its object name or else its quoted label or button text, and its
// geometry, e.g. `QLabel "Name" at 10,20 80x16`.
QString describe(const QWidget* w)
{
    QString name = w->objectName();
    if (name.isEmpty())
        if (const auto* label = qobject_cast<const QLabel*>(w))
            name = QLatin1Char('"') + label->text() + QLatin1Char('"');
    if (name.isEmpty())
        if (const auto* button = qobject_cast<const QAbstractButton*>(w))
            name = QLatin1Char('"') + button->text() + QLatin1Char('"');
    return QStringLiteral("%1 %2 at %3,%4 %5x%6")
        .arg(QLatin1String(w->metaObject()->className()), name)
        .arg(w->x())
        .arg(w->y())
        .arg(w->width())
        .arg(w->height());
}

// Qt's own composite controls lay out their inner parts themselves.
bool isComposite(const QWidget* w)
{
    return qobject_cast<const QAbstractScrollArea*>(w) != nullptr || qobject_cast<const QComboBox*>(w) != nullptr
        || qobject_cast<const QAbstractSpinBox*>(w) != nullptr || qobject_cast<const QTabBar*>(w) != nullptr;
}

// Only direct children that are shown, inside this window and not of zero size take part in the
// overlap checks.
QList<QWidget*> visibleChildren(const QWidget* parent)
{
    QList<QWidget*> shown;
    for (QWidget* child : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (child->isVisible() && !child->isWindow() && !child->geometry().isEmpty())
            shown.append(child);
    return shown;
}

// A group box frames the controls laid over it: enclosing them is its purpose, crossing them is not.
bool frames(const QWidget* outer, const QWidget* inner)
{
    return qobject_cast<const QGroupBox*>(outer) != nullptr && outer->geometry().contains(inner->geometry());
}

// Compares each pair of shown siblings once (j starts after i), checks that each one lies inside
// its parent's rectangle, then recurses into each child except Qt's composite controls.
void checkLayout(const QWidget* parent, QStringList& faults)
{
    const QList<QWidget*> shown = visibleChildren(parent);
    for (qsizetype i = 0; i < shown.size(); ++i) {
        const QWidget* a = shown[i];
        if (!parent->rect().contains(a->geometry()))
            faults << describe(a) + QStringLiteral(" sticks out of ") + describe(parent);
        for (qsizetype j = i + 1; j < shown.size(); ++j) {
            const QWidget* b = shown[j];
            // A group box and a control wholly inside it are allowed to overlap; only partial
            // crossings are faults.
            if (a->geometry().intersects(b->geometry()) && !frames(a, b) && !frames(b, a))
                faults << describe(a) + QStringLiteral(" overlaps ") + describe(b);
        }
        if (!isComposite(a))
            checkLayout(a, faults);
    }
}

int advance(const QWidget* w, const QString& text)
{
    // Mnemonic ampersands are removed, since they are not drawn as text.
    return w->fontMetrics().horizontalAdvance(QString(text).remove(QLatin1Char('&')));
}

void checkLabel(const QLabel* label, QStringList& faults)
{
    // Empty labels and picture labels have no text to fit.
    if (label->text().isEmpty() || !label->pixmap().isNull())
        return;
    // The room is the contents rectangle less the label's margin on all four sides.
    const QRect room = label->contentsRect().marginsRemoved(QMargins(label->margin(), label->margin(),
                                                                     label->margin(), label->margin()));
    const int flags = label->wordWrap() ? Qt::TextWordWrap : 0;
    // A wrapping label is measured at its own width to get the height it needs; a non-wrapping one
    // gets an unbounded 100000-pixel width, so its full single-line width is measured.
    const QSize needed = label->fontMetrics()
                             .boundingRect(QRect(0, 0, label->wordWrap() ? room.width() : 100000, 100000), flags,
                                           label->text())
                             .size();
    if (needed.width() > room.width() || needed.height() > room.height())
        faults << QStringLiteral("%1 needs %2x%3").arg(describe(label)).arg(needed.width()).arg(needed.height());
}

void checkButton(const QAbstractButton* button, QStringList& faults)
{
    if (button->text().isEmpty())
        return;
    int needed = 0;
    // A push button needs its text plus the style's button margin on both sides.
    if (qobject_cast<const QPushButton*>(button) != nullptr)
        needed = advance(button, button->text()) + 2 * button->style()->pixelMetric(QStyle::PM_ButtonMargin);
    else // check boxes, radio buttons and tool buttons: their own measure, indicator or icon included
        needed = button->sizeHint().width();
    // Tool buttons are held to their size hint's height; other buttons only need one line of the
    // font.
    const int neededHeight = qobject_cast<const QToolButton*>(button) != nullptr ? button->sizeHint().height()
                                                                                  : button->fontMetrics().height();
    if (needed > button->width() || neededHeight > button->height())
        faults << QStringLiteral("%1 needs %2x%3").arg(describe(button)).arg(needed).arg(neededHeight);
}

void checkGroupTitle(const QGroupBox* group, QStringList& faults)
{
    // The title needs its text width plus 16 pixels of the group box's width.
    if (advance(group, group->title()) + 16 > group->width())
        faults << describe(group) + QStringLiteral(" cuts its title");
}

void checkTabs(const QTabBar* bar, QStringList& faults)
{
    // Each tab's rectangle must end inside the bar, both below and to the right.
    for (int i = 0; i < bar->count(); ++i)
        if (bar->tabRect(i).bottom() >= bar->height() || bar->tabRect(i).right() >= bar->width())
            faults << describe(bar) + QStringLiteral(" cuts its tab ") + bar->tabText(i);
}

// Column titles (with room for the sort arrow) and, in a table, the texts of every column but the
// first (names may be elided: the column holds 240 pixels of any name).
void checkColumns(const QAbstractItemView* view, const QHeaderView* header, QStringList& faults)
{
    if (header == nullptr || header->isHidden() || view->model() == nullptr)
        return;
    // A column title needs its text, the header margin on both sides, and room for the sort arrow.
    const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    const int arrow = header->style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, header);
    const QAbstractItemModel* model = view->model();
    const bool table = qobject_cast<const QTableView*>(view) != nullptr;
    for (int c = 0; c < header->count(); ++c) {
        if (header->isSectionHidden(c))
            continue;
        const QString title = model->headerData(c, Qt::Horizontal).toString();
        if (advance(header, title) + 2 * margin + arrow > header->sectionSize(c))
            faults << QStringLiteral("%1: column title \"%2\" is cut").arg(describe(view), title);
        // Cell texts are checked only in tables and only from the second column on, each with 6
        // pixels of padding.
        for (int r = 0; table && c > 0 && r < model->rowCount(); ++r) {
            const QString text = model->index(r, c).data().toString();
            if (advance(view, text) + 6 > header->sectionSize(c))
                faults << QStringLiteral("%1: \"%2\" is cut in column %3").arg(describe(view), text).arg(c);
        }
    }
}

void checkTexts(const QWidget* window, QStringList& faults)
{
    // Starts with the window itself, then every descendant that would be visible with it and is
    // not a separate window.
    QList<const QWidget*> all{window};
    for (const QWidget* w : window->findChildren<QWidget*>())
        if (w->isVisibleTo(window) && !w->isWindow())
            all.append(w);
    for (const QWidget* w : all) {
        // Labels, buttons, group boxes and tab bars are checked here. Item views are checked
        // separately below, since their columns need a check of their own.
        if (const auto* label = qobject_cast<const QLabel*>(w))
            checkLabel(label, faults);
        else if (const auto* button = qobject_cast<const QAbstractButton*>(w))
            checkButton(button, faults);
        else if (const auto* group = qobject_cast<const QGroupBox*>(w))
            checkGroupTitle(group, faults);
        else if (const auto* bar = qobject_cast<const QTabBar*>(w))
            checkTabs(bar, faults);
        if (const auto* table = qobject_cast<const QTableView*>(w))
            checkColumns(table, table->horizontalHeader(), faults);
        else if (const auto* tree = qobject_cast<const QTreeView*>(w))
            checkColumns(tree, tree->header(), faults);
    }
}

bool hasGlyphs(const QString& text, const QFont& font)
{
    // Lays the text out on one line in the widget's font so that font fallback is applied. A glyph
    // index of 0, the font's missing-glyph slot, means no font supplied that character.
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    for (const QGlyphRun& run : layout.glyphRuns())
        if (run.glyphIndexes().contains(0))
            return false;
    return true;
}

// A character that no font on the machine has a glyph for is drawn as a box.
void checkGlyphs(const QWidget* window, QStringList& faults)
{
    for (const QWidget* w : window->findChildren<QWidget*>()) {
        QString text;
        if (const auto* label = qobject_cast<const QLabel*>(w))
            text = label->text();
        else if (const auto* button = qobject_cast<const QAbstractButton*>(w))
            text = button->text();
        // Only labels' and buttons' texts are checked, and only for widgets visible with the
        // window.
        if (w->isVisibleTo(window) && !text.isEmpty() && !hasGlyphs(text, w->font()))
            faults << describe(w) + QStringLiteral(" shows boxes for characters without a glyph");
    }
}

QByteArray pngPicture()
{
    // A 320 × 240 single-colour image is encoded as PNG in memory, giving the picture preview real
    // image data without any file.
    QImage image(320, 240, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The main window after a fast scan of the demonstration disk's FAT32 partition, with a folder of
// files shown in the list.
bool scanDemoDiskShowingPhotos(TestMainWindow& w)
{
    // Returns false when the demonstration disk's scan fails, so the caller can report that the
    // window could not be brought up.
    if (!scanDemoDisk(w))
        return false;
    if (FileNode* photos = nodeNamed(w.resultRoot(), QStringLiteral("Photos")))
        w.resultViews->SelectNode(photos);
    return true;
}

// A window to check: either one the main window keeps, or one made for the test.
struct Opened {
    // The window to check. It is null when it could not be brought up.
    QWidget* window = nullptr;
    // Holds windows made by the test, so they are deleted when the Opened value goes out of scope.
    // Windows the main window keeps are left empty here and remain the main window's own.
    std::unique_ptr<QWidget> owned;
};

Opened kept(QWidget* window) { return {window, nullptr}; }
Opened made(QWidget* window) { return {window, std::unique_ptr<QWidget>(window)}; }

using OpenWindow = std::function<Opened(TestMainWindow&)>;

const QMap<QString, OpenWindow>& windows()
{
    // Built once and shared by the data function and the test. QMap keeps the names sorted, which
    // fixes the order of the data rows.
    static const QMap<QString, OpenWindow> table{
        {QStringLiteral("main window, Disks tab"),
         [](TestMainWindow& w) {
             if (!scanDemoDiskShowingPhotos(w))
                 return Opened{};
             // The scan leaves the Result tab showing, so the Disks tab is switched back the way a
             // click would do it.
             w.tabBar->setCurrentIndex(w.disksTab); // as a click on the tab
             return kept(&w);
         }},
        {QStringLiteral("main window, Result tab"),
         [](TestMainWindow& w) { return scanDemoDiskShowingPhotos(w) ? kept(&w) : Opened{}; }},
        {QStringLiteral("scan-mode dialog"), [](TestMainWindow& w) { return made(new CScanWizard(&w)); }},
        {QStringLiteral("scan progress"),
         [](TestMainWindow& w) {
             w.scanProgress->Begin(0, 0, 800, 600, QStringLiteral("Searching"));
             return kept(w.scanProgress);
         }},
        {QStringLiteral("recovery progress"),
         [](TestMainWindow& w) {
             w.saveProgress->Begin(0, 0, 800, 600, QStringLiteral("Save"));
             return kept(w.saveProgress);
         }},
        {QStringLiteral("find dialog"), [](TestMainWindow& w) { return made(new FindMarkDlg(&w)); }},
        {QStringLiteral("file-types dialog"), [](TestMainWindow& w) { return made(new CSignatureDlg(&w)); }},
        {QStringLiteral("About"), [](TestMainWindow& w) { return made(new CAboutDlg(&w)); }},
        {QStringLiteral("text preview"),
         [](TestMainWindow& w) {
             // The preview is given its text and name before its window is made and shown.
             w.textPreview->SetContent("Dear Anna,\nthe photos are on the stick.\n", QStringLiteral("Letter.txt"));
             w.textPreview->Create(&w);
             w.textPreview->ShowWindow(PreviewWindow::SW_SHOWNORMAL);
             return kept(w.textPreview);
         }},
        {QStringLiteral("picture preview"),
         [](TestMainWindow& w) {
             QString name = QStringLiteral("beach.png");
             w.imagePreview->SetImage(pngPicture(), name, preview::GetImageType(name));
             w.imagePreview->Create(&w);
             w.imagePreview->ShowWindow(PreviewWindow::SW_SHOWNORMAL);
             // The picture arrives from the decoder program; the window is checked with it shown.
             if (!QTest::qWaitFor([&w] { return !w.imagePreview->shownImage().isNull(); }, 15000))
                 qWarning("the picture preview never showed its picture");
             return kept(w.imagePreview);
         }},
    };
    return table;
}

} // namespace

// Lets InterfaceLanguage be a data column and a QFETCH type.
Q_DECLARE_METATYPE(InterfaceLanguage)

class WindowFitTest : public MainWindowTest {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Fails unless the real X platform plugin runs, since text measures are taken as on a real
        // display.
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        QVERIFY2(useDiskImages({"demo.img"}), "fixture images are not built");
    }

    void cleanup()
    {
        // Closes the main window and resets the stored language, then reloads it so the next row
        // starts from the default language.
        closeWindow();
        TestSettings::clearLanguage();
        reloadStoredLanguage();
    }

    void everyWindowFits_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<InterfaceLanguage>("language");
        // Each of the three languages is paired with each of the ten windows, giving 30 rows named
        // by window and language.
        for (InterfaceLanguage language : {InterfaceLanguage::English, InterfaceLanguage::German,
                                           InterfaceLanguage::Korean})
            for (const QString& window : windows().keys()) {
                const QString name = window + QStringLiteral(", ") + storedLanguageName(language);
                QTest::newRow(qPrintable(name)) << window << language;
            }
    }

    void everyWindowFits()
    {
        QFETCH(QString, window);
        QFETCH(InterfaceLanguage, language);
        // The language is stored and reloaded before the main window opens, so every text is built
        // in that language. The comparison confirms that the reload took effect.
        TestSettings::storeLanguage(storedLanguageName(language));
        reloadStoredLanguage();
        QCOMPARE(currentInterfaceLanguage(), language);
        openWindow();
        // Opens the window through its entry in the table. The Opened value lives until the
        // function returns.
        const Opened opened = windows()[window](*window_);
        QWidget* shown = opened.window;
        QVERIFY2(shown != nullptr, "the window could not be brought up");
        shown->show();
        QVERIFY(QTest::qWaitForWindowExposed(shown));

        // All faults from the layout, text and glyph checks are gathered first, so one failure
        // lists every problem in the window.
        QStringList faults;
        checkLayout(shown, faults);
        checkTexts(shown, faults);
        checkGlyphs(shown, faults);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(WindowFitTest)
#include "window_fit_xtest.moc"
