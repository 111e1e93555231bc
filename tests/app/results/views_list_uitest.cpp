// Result list: filling (folders first, ordinal names), column texts, the column-click sort in
// both directions, the selection following its rows through a sort, and Space marking a row.
#include "tests/support/ViewsFixture.h"
#include "tests/app/results/ListTextOrder.h"

#include <QHeaderView>
#include <QSignalSpy>
#include <QtTest>

namespace {

constexpr FileTime kNov2011 = 129671355090000000ull; // 2011-11-30 14:05:09 UTC

// Two folders differ only by case, and four files have sizes, times and ids that each sort in a
// different order. A time left unset shows empty in its column.
FileNode* sampleFolder()
{
    FileNode* root = makeResultRoot();
    addNode(root, "b", true);
    addNode(root, "B", true);
    auto* f10 = addNode(root, "file10", false, 1000);
    f10->id = 3;
    f10->setCreated(kNov2011);
    // Two seconds later, 20,000,000 ticks, so it shows 14:05:11.
    f10->setModified(kNov2011 + 20'000'000);
    auto* f2 = addNode(root, "file2", false, 900);
    f2->id = 12;
    f2->setModified(kNov2011);
    f2->setCreated(10'000'000); // one second after the FILETIME epoch
    auto* z = addNode(root, "Z", false, 5368709120ull);
    z->id = 4294967296ull;
    // One second earlier, so it shows 14:05:08.
    z->setCreated(kNov2011 - 10'000'000);
    auto* a = addNode(root, "a", false, 0);
    a->setModified(kNov2011 - 864'000'000'000); // a day earlier
    return root;
}

} // namespace

class ViewsListTest : public QObject {
    Q_OBJECT
private slots:
    void columnsHaveTheirTitlesAndWidths();
    void fillPutsFoldersFirstInOrdinalOrder();
    void rowsShowSizeTimesAndId();
    void numberColumnsGrowToTheirLargestValue_data();
    void numberColumnsGrowToTheirLargestValue();
    void columnClicksSort_data();
    void columnClicksSort();
    void aNewFolderIsSortedFoldersFirstAgain();
    void selectionFollowsItsRowsThroughASort();
    void listOrderIsTheCompareOrder();
    void spaceMarksTheCurrentRowWhateverItsColumn_data();
    void spaceMarksTheCurrentRowWhateverItsColumn();
};

// Titles come from the model's header data, and only the date columns may be wider than their set
// width.
void ViewsListTest::columnsHaveTheirTitlesAndWidths()
{
    ViewsFixture f;
    const QStringList titles{"Name", "Size", "Created", "Modified", "Id"};
    const int widths[] = {240, 60, 120, 120, 60};
    for (int c = 0; c < 5; ++c) {
        QCOMPARE(f.list->model()->headerData(c, Qt::Horizontal).toString(), titles[c]);
        if (c == 2 || c == 3) // dates widen for fonts larger than the 8 points the widths assume
            QVERIFY(f.list->columnWidth(c) >= widths[c]);
        else
            QCOMPARE(f.list->columnWidth(c), widths[c]);
    }
}

void ViewsListTest::fillPutsFoldersFirstInOrdinalOrder()
{
    ViewsFixture f;
    f.views.ShowResultTree(sampleFolder());
    // Fill order compares code units. Capitals come first, so "B" is before "b" and "Z" before
    // "a". "file10" is before "file2" because '1' is below '2'.
    QCOMPARE(f.listNames(), (QStringList{"B", "b", "Z", "a", "file10", "file2"}));
}

void ViewsListTest::rowsShowSizeTimesAndId()
{
    ViewsFixture f;
    f.views.ShowResultTree(sampleFolder());
    auto row = [&](int r) {
        QStringList cells;
        for (int c = 1; c < 5; ++c)
            cells << f.list->model()->index(r, c).data().toString();
        return cells;
    };
    // A folder's size and times are empty, but its id still shows, as 0.
    QCOMPARE(row(0), (QStringList{"", "", "", "0"}));                               // folder B
    // 5 GiB is 5242880 KB, the created time is one second before kNov2011, and a modified time of
    // 0 shows empty.
    QCOMPARE(row(2), (QStringList{"5242880 KB", "2011.11.30 14:05:08", "", "4294967296"})); // Z
    QCOMPARE(row(3), (QStringList{"0 KB", "", "2011.11.29 14:05:09", "0"}));        // a
    // 1000 bytes round down to 1 KB, and the modified time is two seconds after the created time.
    QCOMPARE(row(4), (QStringList{"1 KB", "2011.11.30 14:05:09", "2011.11.30 14:05:11", "3"}));
    // 900 bytes still show as 1 KB.
    QCOMPARE(row(5), (QStringList{"1 KB", "1601.01.01 00:00:01", "2011.11.30 14:05:09", "12"}));
}

void ViewsListTest::numberColumnsGrowToTheirLargestValue_data()
{
    QTest::addColumn<qulonglong>("sizeBytes");
    QTest::addColumn<qulonglong>("id");
    QTest::newRow("small values") << 1000ull << 3ull;
    // 45752 × 1024 bytes prints as 45752 KB.
    QTest::newRow("45,752 KB") << 45752ull * 1024 << 7ull;
    QTest::newRow("5 GiB, id past 32 bits") << 5368709120ull << 4294967296ull;
    // All bits are set in both, so these are the widest texts either column can get.
    QTest::newRow("largest 64-bit values") << ~0ull << ~0ull;
}

// A folder's largest size and id show whole, without narrowing the columns below their 60
// pixels, and a later folder of small values leaves a widened column as it is.
void ViewsListTest::numberColumnsGrowToTheirLargestValue()
{
    QFETCH(qulonglong, sizeBytes);
    QFETCH(qulonglong, id);
    ViewsFixture f;
    FileNode* root = makeResultRoot();
    FileNode* big = addNode(root, "big", true);
    addNode(big, "small.txt", false, 10)->id = 2;
    FileNode* file = addNode(big, "large.bin", false, sizeBytes);
    file->id = id;
    FileNode* small = addNode(root, "small", true);
    addNode(small, "tiny.txt", false, 1)->id = 1;
    f.views.ShowResultTree(root);
    f.views.SelectNode(big);

    const int fileRow = f.listNames().indexOf(QStringLiteral("large.bin"));
    int widths[2] = {};
    // The init-statement counter pairs each column with its slot in widths.
    for (int i = 0; const int c : {ResultListModel::SizeColumn, ResultListModel::IdColumn}) {
        const QString text = f.list->model()->index(fileRow, c).data().toString();
        // The text plus 6 pixels of margin must fit in the column, and the column must stay at
        // least 60 wide.
        QVERIFY2(f.list->fontMetrics().horizontalAdvance(text) + 6 <= f.list->columnWidth(c), qPrintable(text));
        QVERIFY(f.list->columnWidth(c) >= 60);
        widths[i++] = f.list->columnWidth(c);
    }
    // A folder of small values must leave the widened columns as they were.
    f.views.SelectNode(small);
    QCOMPARE(f.list->columnWidth(ResultListModel::SizeColumn), widths[0]);
    QCOMPARE(f.list->columnWidth(ResultListModel::IdColumn), widths[1]);
}

void ViewsListTest::columnClicksSort_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QStringList>("ascending");
    // Descending is the exact reverse here: no two rows compare equal in these columns.
    QTest::newRow("name") << 0 << QStringList{"b", "B", "a", "file2", "file10", "Z"};
    QTest::newRow("size") << 1 << QStringList{"b", "B", "a", "file2", "file10", "Z"};
    // a's created time of 0 sorts as 1601.01.01 00:00:00, before file2's, which is one second
    // later.
    QTest::newRow("created") << 2 << QStringList{"b", "B", "a", "file2", "Z", "file10"};
    // Z's modified time of 0 sorts first, and a's is a day before kNov2011.
    QTest::newRow("modified") << 3 << QStringList{"b", "B", "Z", "a", "file2", "file10"};
    // Ids compare as numbers: a has 0, file10 3, file2 12 and Z 2^32.
    QTest::newRow("id") << 4 << QStringList{"b", "B", "a", "file10", "file2", "Z"};
}

void ViewsListTest::columnClicksSort()
{
    QFETCH(int, column);
    QFETCH(QStringList, ascending);
    ViewsFixture f;
    f.views.ShowResultTree(sampleFolder());
    QHeaderView* header = f.list->horizontalHeader();
    // The first click of the run sorts ascending, folders first. Folders "b" and "B" are equal
    // in natural order and keep the order they had.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(column) + 5, header->height() / 2));
    // The click lands 5 pixels into the column's header section, goes through the view and sorts
    // ascending.
    QVERIFY(f.views.sortState().ascending);
    QStringList shown = f.listNames();
    // Only the files are compared by position, because the folders' order rests on the order
    // before.
    QCOMPARE(shown.mid(2), ascending.mid(2));
    // The next click, on any column, sorts descending: files first, folders last.
    f.views.OnColumnclickFileList(column);
    QVERIFY(!f.views.sortState().ascending);
    QStringList reversed = ascending.mid(2);
    std::reverse(reversed.begin(), reversed.end());
    shown = f.listNames();
    // In descending order the files come first in exact reverse, and the two folders follow in
    // either order.
    QCOMPARE(shown.mid(0, 4), reversed);
    QCOMPARE(QSet<QString>(shown.begin() + 4, shown.end()), (QSet<QString>{"b", "B"}));
}

void ViewsListTest::aNewFolderIsSortedFoldersFirstAgain()
{
    ViewsFixture f;
    f.views.ShowResultTree(sampleFolder());
    f.views.OnColumnclickFileList(1);
    f.views.OnColumnclickFileList(1); // descending
    // Filling again drops the click's order and gives the first fill's order back: folders first,
    // then ordinal names.
    f.views.FillFileList(f.views.Root());
    QCOMPARE(f.listNames(), (QStringList{"B", "b", "Z", "a", "file10", "file2"}));
}

void ViewsListTest::selectionFollowsItsRowsThroughASort()
{
    ViewsFixture f;
    f.views.ShowResultTree(sampleFolder());
    // Children keep the order they were added in: b, B, file10, file2, Z, a.
    FileNode* file2 = f.views.Root()->children[3];
    FileNode* z = f.views.Root()->children[4];
    f.list->SelectNode(file2);
    // Z is added to the selection as a whole row while file2 stays the current row.
    f.list->selectionModel()->select(f.list->model()->index(f.list->resultModel()->rowOf(z), 0),
                                     QItemSelectionModel::Select | QItemSelectionModel::Rows);
    f.views.OnColumnclickFileList(1); // by size: a, file2, file10, Z
    QCOMPARE(f.views.SelectedListNodes(), (std::vector<FileNode*>{file2, z}));
    // The current row moved with file2 to its new position.
    QCOMPARE(f.list->currentIndex().row(), f.list->resultModel()->rowOf(file2));
}

void ViewsListTest::listOrderIsTheCompareOrder()
{
    // A folder of mixed names, sizes, times and folders with many ties: after every click the
    // rows stand as a stable sort by the column's texts from the previous order would put them.
    FileNode* root = makeResultRoot();
    const QString stems[] = {"img", "IMG", "a", "file", "File0", "x", "", "10"};
    for (uint64_t i = 0; i < 120; ++i) {
        // i is 64-bit, so the product cannot overflow; r takes values from 0 to 999 with repeats.
        const uint64_t r = i * 2654435761u % 1000;
        // Small moduli make names, folders (r divisible by 9), sizes and ids collide often, so
        // ties are common.
        auto* n = addNode(root, stems[r % 8] + QString::number(r % 13), r % 9 == 0, r % 7 * 1000);
        // When r is divisible by 5 the created time has the top bit set and so no date. The rest
        // fall within 1.5 seconds of kNov2011, and many share one second's text.
        n->setCreated((r % 5 == 0) ? 0x8000000000000000ull + r : kNov2011 + r % 4 * 5'000'000);
        // Modified times are 0, 1 or 2 seconds after the 1601 epoch.
        n->setModified(r % 3 * 10'000'000);
        n->id = r % 11;
    }
    ViewsFixture f;
    f.views.ShowResultTree(root);
    std::vector<const FileNode*> expected;
    for (int r = 0; r < f.list->model()->rowCount(); ++r)
        expected.push_back(f.list->NodeAt(r));
    // Column 7 has no texts, so only the folder rule moves rows, and every tie must keep its
    // order.
    for (int column : {0, 1, 2, 3, 4, 0, 3, 3, 1, 2, 4, 4, 7}) {
        f.views.OnColumnclickFileList(column);
        // Expected rows are sorted from their own previous order with the state the view reports.
        list_text_order::sortByTexts(expected, f.views.sortState());
        for (int r = 0; r < f.list->model()->rowCount(); ++r)
            QCOMPARE(f.list->NodeAt(r), expected[static_cast<size_t>(r)]);
    }
}

void ViewsListTest::spaceMarksTheCurrentRowWhateverItsColumn_data()
{
    QTest::addColumn<int>("column");
    const char* const titles[] = {"Name", "Size", "Created", "Modified", "Id"};
    // One data row per column, named by its title.
    for (int c = 0; c < ResultListModel::ColumnCount; ++c)
        QTest::newRow(titles[c]) << c;
}

void ViewsListTest::spaceMarksTheCurrentRowWhateverItsColumn()
{
    QFETCH(int, column);
    ViewsFixture f;
    f.views.ShowResultTree(sampleFolder());
    const int row = f.listNames().indexOf("file2");
    FileNode* file2 = f.list->NodeAt(row);
    // Records each checkboxClicked signal, whose first argument is the row.
    QSignalSpy reported(f.list, &CListCtrlEx::checkboxClicked);
    f.list->setFocus();
    f.list->setCurrentIndex(f.list->model()->index(row, column));
    // Space on a cell of any column toggles the mark of that row.
    QTest::keyClick(f.list, Qt::Key_Space);
    QCOMPARE(file2->marked, 1);
    QCOMPARE(f.listCheck(row), Qt::Checked);
    // The other files stay unmarked, so the root shows partly checked.
    QCOMPARE(f.treeCheck(f.views.Root()), Qt::PartiallyChecked);
    QTest::keyClick(f.list, Qt::Key_Space);
    QCOMPARE(file2->marked, 0);
    QCOMPARE(f.listCheck(row), Qt::Unchecked);
    QCOMPARE(reported.size(), 2);
    QCOMPARE(reported.at(0).at(0).toInt(), row);
    // After the second Space nothing under the root is marked.
    QCOMPARE(f.views.Root()->markedCount(), uint64_t(0));
}

QTEST_MAIN(ViewsListTest)
#include "views_list_uitest.moc"
