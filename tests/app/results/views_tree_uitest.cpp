// Result tree and its link to the list: showing a scan's tree, folder check boxes with their
// partly-checked state, marks kept in step both ways, and replacing the tree.
#include "tests/support/ViewsFixture.h"

#include "disk/tree/FileMarks.h"

#include <QSignalSpy>
#include <QtTest>

namespace {

// Deleted files / one (a.txt, b.txt, deep / c.txt) ; Deleted files / two (d.txt)
struct Sample {
    FileNode* root = makeResultRoot();
    FileNode* one = addNode(root, "one", true);
    FileNode* a = addNode(one, "a.txt");
    FileNode* b = addNode(one, "b.txt");
    FileNode* deep = addNode(one, "deep", true);
    FileNode* c = addNode(deep, "c.txt");
    FileNode* two = addNode(root, "two", true);
    FileNode* d = addNode(two, "d.txt");
};

} // namespace

class ViewsTreeTest : public QObject {
    Q_OBJECT
private slots:
    void showsTheTreeExpandedWithTheRootSelected();
    void checkingTheRootMarksEveryNode();
    void uncheckingOneFileShowsItsFoldersPartlyChecked();
    void checkBoxClickDoesNotMoveTheSelection();
    void selectingAPartlyCheckedFolderKeepsItsFilesMarks();
    void markSetTwiceIsCountedOnce();
    void findSelectsAFileInItsFolder();
    void clearAllMarksUnmarksTheWholeTree();
    void anEmptyResultShowsNothing();
    void aNewTreeReplacesTheOldOne();
};

void ViewsTreeTest::showsTheTreeExpandedWithTheRootSelected()
{
    ViewsFixture f;
    Sample s;
    f.views.ShowResultTree(s.root);
    QCOMPARE(f.views.Root(), s.root);
    QCOMPARE(f.tree->SelectedNode(), s.root);
    const QModelIndex top = f.tree->model()->index(0, 0);
    QCOMPARE(top.data().toString(), QStringLiteral("Deleted files"));
    QCOMPARE(f.tree->model()->rowCount(top), 2); // folders only
    QVERIFY(f.tree->isExpanded(top));
    QVERIFY(f.tree->isExpanded(f.tree->resultModel()->indexOf(s.one)));
    QVERIFY(f.tree->isExpanded(f.tree->resultModel()->indexOf(s.two)));
    QCOMPARE(f.listNames(), (QStringList{"one", "two"}));
    // 4 counts everything below "one" (a.txt, b.txt, deep and c.txt) and not the folder itself.
    QCOMPARE(s.one->descendantCount(), 4);
}

// One click on the root's box marks or unmarks the whole result. marksChanged fires once per
// click, not once per node.
void ViewsTreeTest::checkingTheRootMarksEveryNode()
{
    ViewsFixture f;
    Sample s;
    f.views.ShowResultTree(s.root);
    QSignalSpy changed(&f.views, &ResultViews::marksChanged);
    f.clickCheckBox(f.tree, f.tree->resultModel()->indexOf(s.root));
    QCOMPARE(changed.count(), 1);
    // Folders carry a mark of their own as well as their files, so all eight nodes are checked,
    // the root included.
    for (FileNode* n : {s.a, s.b, s.c, s.d, s.one, s.deep, s.two, s.root})
        QCOMPARE(int(n->marked), 1);
    QCOMPARE(f.listCheck(0), Qt::Checked);
    QCOMPARE(f.listCheck(1), Qt::Checked);
    // A second click on the same box turns the whole subtree back off, so no mark is left anywhere
    // below the root.
    f.clickCheckBox(f.tree, f.tree->resultModel()->indexOf(s.root));
    QCOMPARE(s.root->markedCount(), 0u);
    QCOMPARE(f.treeCheck(s.deep), Qt::Unchecked);
}

void ViewsTreeTest::uncheckingOneFileShowsItsFoldersPartlyChecked()
{
    ViewsFixture f;
    Sample s;
    f.views.ShowResultTree(s.root);
    f.clickCheckBox(f.tree, f.tree->resultModel()->indexOf(s.root));
    // The list shows the folder's children with subfolders first. Row 0 is deep, and a.txt and
    // b.txt follow in order.
    f.tree->SelectFolder(s.one); // list: deep, a.txt, b.txt
    QCOMPARE(f.listNames(), (QStringList{"deep", "a.txt", "b.txt"}));
    QSignalSpy clicked(f.list, &CListCtrlEx::checkboxClicked);
    // Row 1 is a.txt. checkboxClicked carries the clicked row, which is why the spy's first
    // argument is 1.
    f.clickCheckBox(f.list, f.list->model()->index(1, 0));
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(clicked.at(0).at(0).toInt(), 1);
    QCOMPARE(int(s.a->marked), 0);
    // One unmarked file makes every folder above it partly checked, up to the root. The siblings
    // deep and two stay fully checked.
    QCOMPARE(f.treeCheck(s.one), Qt::PartiallyChecked);
    QCOMPARE(f.treeCheck(s.root), Qt::PartiallyChecked);
    QCOMPARE(f.treeCheck(s.deep), Qt::Checked);
    QCOMPARE(f.treeCheck(s.two), Qt::Checked);
    QCOMPARE(f.listCheck(1), Qt::Unchecked);
    // Marking it again makes the folder whole.
    f.clickCheckBox(f.list, f.list->model()->index(1, 0));
    QCOMPARE(f.treeCheck(s.one), Qt::Checked);
    QCOMPARE(f.treeCheck(s.root), Qt::Checked);
    // A click beside the check box reports nothing.
    QTest::mouseClick(f.list->viewport(), Qt::LeftButton, {}, f.list->visualRect(f.list->model()->index(1, 2)).center());
    QCOMPARE(clicked.count(), 2);
    QCOMPARE(int(s.a->marked), 1);
    // A folder row's box marks or unmarks everything below the folder.
    f.clickCheckBox(f.list, f.list->model()->index(0, 0));
    QCOMPARE(int(s.c->marked), 0);
    QCOMPARE(f.treeCheck(s.deep), Qt::Unchecked);
    QCOMPARE(f.treeCheck(s.one), Qt::PartiallyChecked);
}

// A box click in the tree changes marks only. The selection stays on the root, and the list still
// shows the root's children.
void ViewsTreeTest::checkBoxClickDoesNotMoveTheSelection()
{
    ViewsFixture f;
    Sample s;
    f.views.ShowResultTree(s.root);
    f.clickCheckBox(f.tree, f.tree->resultModel()->indexOf(s.two));
    QCOMPARE(f.tree->SelectedNode(), s.root);
    QCOMPARE(f.listNames(), (QStringList{"one", "two"}));
    QCOMPARE(int(s.d->marked), 1);
    QCOMPARE(f.listCheck(1), Qt::Checked); // the list's folder row follows
    QCOMPARE(f.listCheck(0), Qt::Unchecked);
}

// Marks set outside the views with SetFileMarked appear only after RefreshListChecks. That is why
// "one" (list row 0) reads partly checked here.
void ViewsTreeTest::selectingAPartlyCheckedFolderKeepsItsFilesMarks()
{
    ViewsFixture f;
    Sample s;
    f.views.ShowResultTree(s.root);
    SetFileMarked(s.a, true);
    f.views.RefreshListChecks();
    QCOMPARE(f.listCheck(0), Qt::PartiallyChecked);
    // A plain click on the row, away from the box, selects "one" without marking it. Its files
    // keep their own marks: a.txt (list row 1) checked, b.txt (row 2) unchecked.
    QTest::mouseClick(f.tree->viewport(), Qt::LeftButton, {},
                      f.tree->visualRect(f.tree->resultModel()->indexOf(s.one)).center());
    QCOMPARE(f.tree->SelectedNode(), s.one);
    QCOMPARE(int(s.one->marked), 0);
    QCOMPARE(int(s.a->marked), 1);
    QCOMPARE(int(s.b->marked), 0);
    QCOMPARE(f.listCheck(1), Qt::Checked);
    QCOMPARE(f.listCheck(2), Qt::Unchecked);
}

// Marking a node that is already marked must not count twice. A single unmark afterwards has to
// clear "two" and the root.
void ViewsTreeTest::markSetTwiceIsCountedOnce()
{
    ViewsFixture f;
    Sample s;
    f.views.ShowResultTree(s.root);
    // The find engine's way: mark each match, whether or not it was marked, then repaint once.
    for (int i = 0; i < 2; ++i)
        SetFileMarked(s.d, true);
    f.views.RefreshListChecks();
    QCOMPARE(f.treeCheck(s.two), Qt::Checked);
    SetFileMarked(s.d, false);
    f.views.RefreshListChecks();
    QCOMPARE(f.treeCheck(s.two), Qt::Unchecked);
    QCOMPARE(f.treeCheck(s.root), Qt::Unchecked);
    // A folder's mark covers its subtree.
    SetSubtreeMarked(s.one, true);
    f.views.RefreshListChecks();
    QCOMPARE(int(s.c->marked), 1);
    QCOMPARE(f.treeCheck(s.root), Qt::PartiallyChecked);
}

// Selecting a file selects its parent folder in the tree and the file itself in the list.
// Selecting a folder selects that folder.
void ViewsTreeTest::findSelectsAFileInItsFolder()
{
    ViewsFixture f;
    Sample s;
    f.views.ShowResultTree(s.root);
    f.views.SelectNode(s.c);
    // c.txt lives in deep, so the tree moves to deep and the list shows only c.txt.
    QCOMPARE(f.tree->SelectedNode(), s.deep);
    QCOMPARE(f.listNames(), (QStringList{"c.txt"}));
    QCOMPARE(f.views.SelectedListNodes(), (std::vector<FileNode*>{s.c}));
    f.list->ClearSelection();
    QVERIFY(f.views.SelectedListNodes().empty());
    f.views.SelectNode(s.two);
    QCOMPARE(f.tree->SelectedNode(), s.two);
}

// ClearAllMarks unmarks every node and repaints both views without a separate RefreshListChecks.
void ViewsTreeTest::clearAllMarksUnmarksTheWholeTree()
{
    ViewsFixture f;
    Sample s;
    f.views.ShowResultTree(s.root);
    SetSubtreeMarked(s.root, true);
    f.views.ClearAllMarks();
    QCOMPARE(s.root->markedCount(), 0u);
    QCOMPARE(f.treeCheck(s.root), Qt::Unchecked);
    QCOMPARE(f.listCheck(0), Qt::Unchecked);
}

// A root with no children gives zero rows in both views. It is still kept as Root().
void ViewsTreeTest::anEmptyResultShowsNothing()
{
    ViewsFixture f;
    f.views.ShowResultTree(makeResultRoot());
    QCOMPARE(f.tree->model()->rowCount(), 0);
    QCOMPARE(f.list->model()->rowCount(), 0);
    QVERIFY(f.views.Root() != nullptr);
}

void ViewsTreeTest::aNewTreeReplacesTheOldOne()
{
    ViewsFixture f;
    // The Sample is on the heap so the helper can be deleted while its nodes, now owned by the
    // views, live on.
    auto* first = new Sample;
    f.views.ShowResultTree(first->root);
    // A selection inside the first tree forces the replacement to drop a node pointer that is
    // about to be freed.
    f.tree->SelectFolder(first->deep);
    delete first; // the nodes belong to the views now; only the helper goes
    Sample second;
    f.views.ShowResultTree(second.root); // frees the first tree; ASan reports any later use
    QCOMPARE(f.views.Root(), second.root);
    // After a replacement the selection returns to the new root, not to any folder that was
    // selected in the old tree.
    QCOMPARE(f.tree->SelectedNode(), second.root);
    QCOMPARE(f.listNames(), (QStringList{"one", "two"}));
    f.views.ClearViews();
    QCOMPARE(f.tree->model()->rowCount(), 0);
    QCOMPARE(f.list->model()->rowCount(), 0);
    // ClearViews empties both views and resets each node's treeItem to 0.
    QCOMPARE(second.one->treeItem(), 0);
}

QTEST_MAIN(ViewsTreeTest)
#include "views_tree_uitest.moc"
