// The text preview window offscreen: what text it shows, that the text can be neither edited
// nor selected nor rendered as markup, and where it reopens.
#include "app/preview/CPreviewDlg.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QtTest>

class PreviewTextTest : public QObject {
    Q_OBJECT

private:
    // Shown parent for the dialogs opened here; shown once in initTestCase.
    QWidget owner_;

    void open(CPreviewDlg& dialog, const QByteArray& bytes, const QString& name)
    {
        // Destroys any window first, so a dialog reused across open() calls is created afresh with
        // the new content and name; reopensWhereItWasClosed depends on that.
        dialog.DestroyWindow();
        dialog.SetContent(bytes, name);
        dialog.Create(&owner_);
        dialog.ShowWindow(CPreviewDlg::SW_SHOWNORMAL);
    }

private slots:
    void initTestCase() { owner_.show(); }

    void showsTheBytesAsPlainText_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("shown");
        QTest::newRow("ten bytes, no zero") << QByteArray("0123456789") << QStringLiteral("0123456789");
        // Text ends at the first zero byte: "abc\0def" shows "abc", and a zero first shows
        // nothing.
        QTest::newRow("stops at a zero byte") << QByteArray("abc\0def", 7) << QStringLiteral("abc");
        QTest::newRow("zero first") << QByteArray("\0abc", 4) << QString();
        // Bytes that are not valid UTF-8 are decoded with the ANSI code page.
        QTest::newRow("ANSI code page") << QByteArray("\xE9t\xE9 \x80 \xFC") << QStringLiteral("été € ü");
        QTest::newRow("UTF-8, as Linux writes text") << QByteArray("Gr\xC3\xBC\xC3\x9F" "e aus K\xC3\xB6ln")
                                                   << QStringLiteral("Grüße aus Köln");
        QTest::newRow("UTF-8 beyond 16 bits") << QByteArray("a \xF0\x9F\x98\x80 b") << QStringLiteral("a \U0001F600 b");
        // One invalid byte, the lone \xFC, sends the whole text to the code page, so the valid
        // UTF-8 pair before it shows as two characters.
        QTest::newRow("not valid UTF-8: ANSI") << QByteArray("K\xC3\xB6ln \xFC") << QStringLiteral("KÃ¶ln ü");
        QTest::newRow("markup stays text") << QByteArray("<b>bold</b> &amp; <img src=x>")
                                           << QStringLiteral("<b>bold</b> &amp; <img src=x>");
        // CRLF and LF both show as one line break.
        QTest::newRow("line ends") << QByteArray("one\r\ntwo\nthree") << QStringLiteral("one\ntwo\nthree");
    }

    void showsTheBytesAsPlainText()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, shown);
        CPreviewDlg dialog;
        open(dialog, bytes, QStringLiteral("notes.txt"));
        // byteCount counts every byte given, also those past a zero byte: 7 for "abc\0def" though
        // 3 characters show.
        QCOMPARE(dialog.byteCount(), bytes.size());
        QCOMPARE(dialog.textControl()->toPlainText(), shown);
        QCOMPARE(dialog.textControl()->objectName(), QStringLiteral("1030"));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("File Preview")); // the caller sets the name
    }

    void readsNoMoreThanItIsGiven()
    {
        const QByteArray file("0123456789ABCDEF");
        CPreviewDlg dialog;
        // A raw view of the first 10 of 16 bytes: the dialog shows just those 10 and nothing of
        // the buffer beyond.
        open(dialog, QByteArray::fromRawData(file.constData(), 10), QStringLiteral("a.txt"));
        QCOMPARE(dialog.textControl()->toPlainText(), QStringLiteral("0123456789"));
    }

    void textCannotBeEditedOrSelected()
    {
        CPreviewDlg dialog;
        open(dialog, QByteArray("first line\nsecond line\n"), QStringLiteral("a.txt"));
        QPlainTextEdit* edit = dialog.textControl();
        QVERIFY(edit->isReadOnly());
        QCOMPARE(edit->textInteractionFlags(), Qt::NoTextInteraction);
        // Typing, Delete, Ctrl+A, Shift+End, a drag and a double-click must all leave the text as
        // it was and select nothing.
        QTest::keyClicks(edit, QStringLiteral("typed"));
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_End, Qt::ShiftModifier);
        QWidget* viewport = edit->viewport();
        QTest::mousePress(viewport, Qt::LeftButton, {}, QPoint(3, 3));
        QTest::mouseMove(viewport, QPoint(60, 30));
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, QPoint(60, 30));
        QTest::mouseDClick(viewport, Qt::LeftButton, {}, QPoint(10, 5));
        QCOMPARE(edit->toPlainText(), QStringLiteral("first line\nsecond line\n"));
        QVERIFY(!edit->textCursor().hasSelection());
    }

    void longTextScrolls()
    {
        QByteArray lines;
        // 2000 lines are far more than the window holds, so the vertical bar gets a range once
        // layout has run, which QTRY_VERIFY waits for.
        for (int i = 0; i < 2000; ++i)
            lines += "line " + QByteArray::number(i) + "\n";
        CPreviewDlg dialog;
        open(dialog, lines, QStringLiteral("long.log"));
        QScrollBar* bar = dialog.textControl()->verticalScrollBar();
        QTRY_VERIFY(bar->maximum() > 0);
        QVERIFY(bar->isEnabled());
        bar->setValue(bar->maximum());
        QCOMPARE(bar->value(), bar->maximum());
    }

    void breaksOverlongLinesForDisplay()
    {
        QByteArray bytes = "short\n" + QByteArray(10000, 'q') + "\n" + QByteArray(4096, 'r');
        CPreviewDlg dialog;
        open(dialog, bytes, QStringLiteral("one-line.txt"));
        const QStringList lines = dialog.textControl()->toPlainText().split(QLatin1Char('\n'));
        // Lines are broken every 4096 characters for display: 10000 'q's show as 4096 + 4096 +
        // 1808, and exactly 4096 'r's stay one line.
        const QStringList expected = {QStringLiteral("short"), QString(4096, 'q'), QString(4096, 'q'),
                                      QString(1808, 'q'), QString(4096, 'r')};
        QCOMPARE(lines, expected);
        QCOMPARE(dialog.text(), QString::fromLatin1(bytes)); // the text itself is kept whole
    }

    void keepsAtMost258CharactersOfTheName()
    {
        CPreviewDlg dialog;
        dialog.SetContent(QByteArray("x"), QString(300, QLatin1Char('n')));
        // 300 characters are cut to 258.
        QCOMPARE(dialog.fileName().size(), 258);
    }

    void textFillsTheWindowOnceResized()
    {
        CPreviewDlg dialog;
        open(dialog, QByteArray("x"), QStringLiteral("a.txt"));
        QVERIFY(dialog.textControl()->pos() != QPoint(0, 0)); // its template place, 7 units in
        dialog.resize(dialog.size() + QSize(40, 40));
        // After a resize the text control leaves its template place and takes the whole client
        // rectangle.
        QTRY_COMPARE(dialog.textControl()->geometry(), dialog.rect());
    }

    void reopensWhereItWasClosed()
    {
        CPreviewDlg dialog;
        open(dialog, QByteArray("x"), QStringLiteral("a.txt"));
        const QSize templateSize = dialog.size();
        dialog.move(140, 70);
        dialog.resize(480, 300);
        QTRY_COMPARE(dialog.size(), QSize(480, 300));
        QTRY_COMPARE(dialog.pos(), QPoint(140, 70));
        // Escape destroys the window and keeps the rectangle it had.
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QVERIFY(!dialog.IsCreated());
        QCOMPARE(dialog.savedRect(), QRect(140, 70, 480, 300));

        open(dialog, QByteArray("y"), QStringLiteral("b.txt"));
        QCOMPARE(dialog.pos(), QPoint(140, 70));
        QCOMPARE(dialog.size(), QSize(480, 300));
        // The rectangle kept at the Escape close is used again, and the text control fills it at
        // once.
        QCOMPARE(dialog.textControl()->geometry(), dialog.rect());
        QCOMPARE(dialog.textControl()->toPlainText(), QStringLiteral("y"));

        dialog.move(0, 40);
        QTRY_COMPARE(dialog.pos(), QPoint(0, 40));
        open(dialog, QByteArray("z"), QStringLiteral("c.txt"));
        // After the move to (0, 40), reopening through open() gives the template size again, not
        // the 480 by 300 kept at the Escape close.
        QCOMPARE(dialog.size(), templateSize);
    }
};

QTEST_MAIN(PreviewTextTest)
#include "preview_text_uitest.moc"
