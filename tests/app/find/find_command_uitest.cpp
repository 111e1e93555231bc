// The Find and Next commands of the main window over a shown result tree: marks made by the find
// engine appear as check states in both views, and a found file is selected in the list.
#include "tests/support/ShellTestSupport.h"
#include "app/find/FindMarkEngine.h"
#include "app/find/FindMarkSettings.h"
#include "app/results/ResultListModel.h"
#include "app/results/ResultTreeModel.h"
#include "app/results/ResultViews.h"
#include "disk/tree/FileMarks.h"

namespace {

// The main window with the Find dialog answered by criteria the test sets.
class FindWindow : public TestMainWindow {
public:
    FindMarkSettings criteria;

    // Runs Find over "*.txt" by wildcards in `mode`, with the rest of `criteria` as the test set it.
    void findTxt(FindMarkSettings::Mode mode)
    {
        criteria.filterKind = FindMarkSettings::Wildcards;
        criteria.pattern = QStringLiteral("*.txt");
        criteria.mode = mode;
        OnFind();
    }

protected:
    bool RunFindDialog(FindMarkSettings& settings) override
    {
        settings = criteria;
        return true;
    }
};

struct Tree {
    FileNode* root;
    FileNode* docs;
    FileNode* pics;
    FileNode* report;
    FileNode* photo;
    FileNode* notes;
};

Tree buildTree()
{
    Tree t{};
    t.root = makeResultRoot();
    t.docs = new FileNode("docs");
    t.pics = new FileNode("pics");
    t.root->AddChild(t.docs);
    t.root->AddChild(t.pics);
    t.report = new FileNode("report.txt");
    t.photo = new FileNode("photo.jpg");
    t.notes = new FileNode("notes.txt");
    t.docs->AddChild(t.report);
    t.docs->AddChild(t.photo);
    t.pics->AddChild(t.notes);
    FinishTree(t.root);
    return t;
}

Qt::CheckState treeCheck(CUndeleteDlg& w, const FileNode* folder)
{
    auto* model = w.resultTree->resultModel();
    return static_cast<Qt::CheckState>(model->data(model->indexOf(folder), Qt::CheckStateRole).toInt());
}

} // namespace

class FindCommandTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY2(useDiskImages({"layout.img"}), "fixture images are not built"); }

    void markingByWildcardShowsInBothViews()
    {
        TestSettings settings;
        RecordingUiServices ui;
        FindWindow window;
        window.CreateDialogWindow();
        Tree t = buildTree();
        window.ShowResultTree(t.root);

        window.criteria.scope = FindMarkSettings::EntireDisk;
        window.findTxt(FindMarkSettings::MarkMatches);

        QCOMPARE(int(t.report->marked), 1);
        QCOMPARE(int(t.notes->marked), 1);
        QCOMPARE(int(t.photo->marked), 0);
        QCOMPARE(treeCheck(window, t.docs), Qt::PartiallyChecked);
        QCOMPARE(treeCheck(window, t.pics), Qt::Checked);

        window.resultViews->SelectNode(t.docs);
        auto* list = window.resultList->resultModel();
        QCOMPARE(list->folder(), t.docs);
        for (int row = 0; row < list->rowCount(); ++row) {
            FileNode* node = window.resultList->NodeAt(row);
            const auto expected = node->marked ? Qt::Checked : Qt::Unchecked;
            QCOMPARE(static_cast<Qt::CheckState>(list->data(list->index(row, 0), Qt::CheckStateRole).toInt()),
                     expected);
        }
    }

    void findFirstSelectsTheFileAndNextGoesOn()
    {
        TestSettings settings;
        RecordingUiServices ui;
        FindWindow window;
        window.CreateDialogWindow();
        Tree t = buildTree();
        window.ShowResultTree(t.root);

        window.criteria.scope = FindMarkSettings::EntireDisk;
        window.criteria.direction = FindMarkSettings::Down;
        window.findTxt(FindMarkSettings::FindFirst);
        std::vector<FileNode*> selected = window.resultList->SelectedNodes();
        QCOMPARE(selected.size(), size_t(1));
        QCOMPARE(selected.front(), t.report);

        window.OnFindNext();
        selected = window.resultList->SelectedNodes();
        QCOMPARE(selected.size(), size_t(1));
        QCOMPARE(selected.front(), t.notes);
    }

    // Next after a new tree finds its first match: the old tree's match, where the last run
    // stopped, is forgotten rather than waited for.
    void newTreeForgetsWhereFindStopped()
    {
        TestSettings settings;
        RecordingUiServices ui;
        FindWindow window;
        window.CreateDialogWindow();
        window.ShowResultTree(buildTree().root);
        window.criteria.scope = FindMarkSettings::EntireDisk;
        window.findTxt(FindMarkSettings::FindFirst);
        QCOMPARE(window.resultList->SelectedNodes().size(), size_t(1));
        Tree t = buildTree();
        window.ShowResultTree(t.root);
        window.OnFindNext();
        const std::vector<FileNode*> selected = window.resultList->SelectedNodes();
        QCOMPARE(selected.size(), size_t(1));
        QCOMPARE(selected.front(), t.report);
    }
};

QTEST_MAIN(FindCommandTest)
#include "find_command_uitest.moc"
