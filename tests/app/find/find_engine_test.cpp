// The find and mark engine over small trees: the order of matches for every scope and
// direction, Previous and Next with the resume node (no wrap), marking and the messages.
#include "app/find/FindMarkEngine.h"
#include "app/ProgramProfile.h"
#include "tests/app/find/FindTestTree.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using find_test::At;
using find_test::BuildTree;
using find_test::MarkedFiles;

namespace {

// Root files r1, r2; folder A with files a1, a2 and subfolder AA; folder B last.
const QString kTree = QStringLiteral("r1.txt, A{a1.txt, a2.doc, AA{aa1.txt}}, B{b1.txt}, r2.txt");

// Plays commands as the main dialog would: the selected folder follows each match.
struct Player {
    // One engine for all commands of a case, so the resume node kept between Find, Next and
    // Previous carries over.
    FindMarkEngine engine;
    FileNode* root;
    // The folder the next command starts from; play moves it to each match's folder.
    FileNode* selected;

    QString play(char command, const FindMarkSettings& c)
    {
        // F is Find, N is Next, and any other letter is Previous.
        FindOutcome out = command == 'F'   ? engine.Find(c, root, selected)
                          : command == 'N' ? engine.FindNext(c, root, selected)
                                           : engine.FindPrevious(c, root, selected);
        // A dash stands for nothing found, so expected lists can mix names and misses.
        if (out.found == nullptr)
            return QStringLiteral("-");
        // A found folder is itself the folder to select with no file selected; a found file
        // selects its parent and itself.
        EXPECT_EQ(out.folderToSelect, out.found->isFolder ? out.found : out.found->parent);
        EXPECT_EQ(out.fileToSelect, out.found->isFolder ? nullptr : out.found);
        EXPECT_TRUE(out.messages.empty());
        // Following the match matters, since each later command starts where the last match was.
        selected = out.folderToSelect;
        return out.found->name();
    }
};

// One case: changes to the default criteria, the start folder path with an empty path for the
// root, a command string, and the result of each command.
struct OrderCase {
    const char* label;
    std::function<void(FindMarkSettings&)> criteria;
    const char* startFolder;
    const char* commands;
    QStringList expected;
};

TEST(FindEngine, FindsMatchesInTreeOrderForEveryScopeAndDirection)
{
    // First case traced: from the root the default scope reads r1 and r2 before descending, then
    // A's files, AA's file and B's file; the command after the miss starts over in B, the selected
    // folder, and finds b1.txt again.
    const OrderCase cases[] = {
        // Past the last match Next finds nothing; that run passed the resume node, so the
        // following Next starts again at the selected folder.
        {"default criteria: root files first, then folder after folder", [](FindMarkSettings&) {}, "",
         "FNNNNNNN", {"r1.txt", "r2.txt", "a1.txt", "a2.doc", "aa1.txt", "b1.txt", "-", "b1.txt"}},
        {"previous goes back, and before the first match finds nothing", [](FindMarkSettings&) {}, "",
         "FNPPP", {"r1.txt", "r2.txt", "r1.txt", "-", "r2.txt"}},
        {"entire disk ignores the selection and walks depth-first",
         [](FindMarkSettings& c) { c.scope = FindMarkSettings::EntireDisk; }, "B", "FNNNNNNN",
         {"r1.txt", "a1.txt", "a2.doc", "aa1.txt", "b1.txt", "r2.txt", "-", "r1.txt"}},
        {"folder and subfolders",
         [](FindMarkSettings& c) { c.scope = FindMarkSettings::CurrentFolderAndSubfolders; }, "A", "FNNN",
         {"a1.txt", "a2.doc", "aa1.txt", "-"}},  // the selection moved to AA with its match
        {"current folder only", [](FindMarkSettings& c) { c.scope = FindMarkSettings::CurrentFolder; }, "A",
         "FNNN", {"a1.txt", "a2.doc", "-", "a1.txt"}},
        {"folders only, depth-first",
         [](FindMarkSettings& c) {
             // Files off and folders on: the expected list begins with a Deleted files folder that
             // kTree does not name, then A, AA and B depth-first.
             c.scope = FindMarkSettings::EntireDisk;
             c.lookAtFiles = 0;
             c.lookAtFolders = 1;
         },
         "", "FNNNN", {"Deleted files", "A", "AA", "B", "-"}},
        {"up: the folder's own files last first, then earlier folders",
         [](FindMarkSettings& c) { c.direction = FindMarkSettings::Up; }, "A/AA", "FPP",
         {"aa1.txt", "a2.doc", "a1.txt"}},
        {"previous after a folder was found tests its files last first",
         [](FindMarkSettings& c) {
             // A;a* matches folder A and the names starting with a; neither root file matches, so
             // Find reaches A before its files.
             c.lookAtFolders = 1;
             c.filterKind = FindMarkSettings::Wildcards;
             c.pattern = "A;a*";
         },
         "", "FPP", {"A", "a2.doc", "a1.txt"}},
        {"backward entire disk tests each folder before its children",
         [](FindMarkSettings& c) {
             // Backward over the whole disk with folders included, B comes before b1.txt, and A
             // after B's subtree.
             c.scope = FindMarkSettings::EntireDisk;
             c.lookAtFolders = 1;
         },
         "", "FPPPP", {"Deleted files", "r2.txt", "B", "b1.txt", "A"}},
        {"no match", [](FindMarkSettings& c) { c.filterKind = FindMarkSettings::Wildcards, c.pattern = "zzz"; },
         "", "FNP", {"-", "-", "-"}},
    };
    for (const OrderCase& c : cases) {
        SCOPED_TRACE(c.label);
        // A fresh tree and player for each case, so no resume node, mark or selection leaks
        // between cases.
        auto tree = BuildTree(kTree);
        FindMarkSettings criteria;
        c.criteria(criteria);
        // The engine is value-initialised, and At with an empty path gives the root.
        Player player{{}, tree.get(), At(tree.get(), c.startFolder)};
        QStringList found;
        // Each character is one command; results are compared only after the whole string.
        for (const char* command = c.commands; *command != 0; ++command)
            found.append(player.play(*command, criteria));
        EXPECT_EQ(found, c.expected);
    }
}

TEST(FindEngine, FirstFileOfALaterFolderWhenTheRootHasNone)
{
    auto tree = BuildTree("E{}, A{a1.txt}, B{b1.txt}");
    Player player{{}, tree.get(), tree.get()};
    // E is empty and the root has no files, so the first match lies in A and the selection moves
    // there.
    EXPECT_EQ(player.play('F', FindMarkSettings()), "a1.txt");
    EXPECT_EQ(player.selected, At(tree.get(), "A"));
}

// The user selects folders between commands: 'F', 'N', 'P' are commands, any other text selects
// that folder ("" the root).
TEST(FindEngine, AfterAFolderPastTheLastMatchNextFindsNothingUntilFindOrAnEarlierFolder)
{
    struct Case {
        const char* label;
        std::vector<const char*> steps;
        QStringList expected;
    } cases[] = {
        {"next keeps finding nothing", {"F", "B", "N", "N", "N"}, {"a1.txt", "-", "-", "-"}},
        {"an earlier folder selected: next goes on after the last match",
         {"F", "B", "N", "", "N"}, {"a1.txt", "-", "aa1.txt"}},
        {"find confirmed again starts afresh", {"F", "B", "N", "", "F"}, {"a1.txt", "-", "a1.txt"}},
        {"previous from there goes back to the match before", {"F", "N", "B", "P"}, {"a1.txt", "aa1.txt", "a1.txt"}},
    };
    FindMarkSettings c;
    c.filterKind = FindMarkSettings::Wildcards;
    // a*1.txt matches only a1.txt and aa1.txt, both before B, so from B nothing is left forward;
    // in the second case Next from the root resumes after a1.txt and finds aa1.txt.
    c.pattern = "a*1.txt";
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.label);
        auto tree = BuildTree(kTree);
        Player player{{}, tree.get(), tree.get()};
        QStringList found;
        for (const char* step : testCase.steps) {
            const QString s = QString::fromLatin1(step);
            // Letters are commands; any other step only moves the selection and adds nothing to
            // found, so expected has one entry per command.
            if (s == "F" || s == "N" || s == "P")
                found.append(player.play(step[0], c));
            else
                player.selected = At(tree.get(), s);
        }
        EXPECT_EQ(found, testCase.expected);
    }
}

TEST(FindEngine, ReportsNoItemsFoundOnceForAnEmptyRun)
{
    auto tree = BuildTree(kTree);
    FindMarkSettings c;
    c.filterKind = FindMarkSettings::RegularExpression;
    // The other runs have no tree or no selected folder at all.
    c.pattern = "(";  // does not compile: nothing matches
    FindMarkEngine engine;
    struct Run {
        const char* label;
        FileNode* root;
        FileNode* selected;
    } runs[] = {{"bad pattern", tree.get(), tree.get()},
                {"no tree", nullptr, nullptr},
                {"no selection", tree.get(), nullptr}};
    for (const Run& r : runs) {
        SCOPED_TRACE(r.label);
        // Find, FindNext and FindPrevious are called through member pointers so every command is
        // held to the same outcome.
        for (auto command : {&FindMarkEngine::Find, &FindMarkEngine::FindNext, &FindMarkEngine::FindPrevious}) {
            FindOutcome out = (engine.*command)(c, r.root, r.selected);
            EXPECT_EQ(out.matchCount, 0);
            EXPECT_EQ(out.found, nullptr);
            // ASSERT stops the case before messages[0] could be read from an empty list.
            ASSERT_EQ(out.messages.size(), 1u);
            EXPECT_EQ(out.messages[0].text, "No items found");
            EXPECT_EQ(out.messages[0].caption, ApplicationBaseName());
            // Checked non-empty so an empty base name cannot make the caption comparison pass
            // trivially.
            EXPECT_FALSE(out.messages[0].caption.isEmpty());
            EXPECT_EQ(out.messages[0].buttons, UiServices::Ok);
            EXPECT_EQ(out.messages[0].icon, UiServices::Warning);
        }
    }
}

// The resume node is the last match, and only that: Next on another tree finds nothing while it is
// kept, since every node up to it is passed over, and finds the first match once it is forgotten.
TEST(FindEngine, ReplacingTheTreeForgetsTheResumeNode)
{
    struct Case {
        const char* label;
        bool replaced;
        const char* found; // by Next on the new tree, "-" for nothing
    } cases[] = {{"tree kept: next passes every node of the new tree", false, "-"},
                 {"tree replaced: next starts afresh", true, "x.txt"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        auto tree = BuildTree(kTree);
        auto newTree = BuildTree("x.txt");
        Player player{{}, tree.get(), tree.get()};
        // The first Find leaves r1.txt as the resume node.
        EXPECT_EQ(player.play('F', FindMarkSettings()), "r1.txt");
        if (c.replaced)
            player.engine.ResultTreeReplaced();
        // Root and selection both move to the new tree, as when the result view is replaced.
        player.root = player.selected = newTree.get();
        EXPECT_EQ(player.play('N', FindMarkSettings()), c.found);
    }
}

// Like OrderCase, but with the files expected marked after one mark run.
struct MarkCase {
    const char* label;
    std::function<void(FindMarkSettings&)> criteria;
    const char* startFolder;
    QStringList marked;
};

TEST(FindEngine, MarksAndUnmarksEveryMatchWithoutAMessage)
{
    // From A/AA with the default scope, marking starts in AA and goes forward, so aa1.txt and
    // b1.txt are marked and the earlier files are not.
    const MarkCase cases[] = {
        {"entire disk, all files", [](FindMarkSettings& c) { c.scope = FindMarkSettings::EntireDisk; }, "B",
         {"r1.txt", "a1.txt", "a2.doc", "aa1.txt", "b1.txt", "r2.txt"}},
        {"from current folder on", [](FindMarkSettings&) {}, "A/AA", {"aa1.txt", "b1.txt"}},
        {"current folder, one extension",
         [](FindMarkSettings& c) {
             c.scope = FindMarkSettings::CurrentFolder;
             c.filterKind = FindMarkSettings::Extensions;
             c.pattern = "txt";
         },
         "A", {"a1.txt"}},
        {"a matched folder marks its whole subtree",
         [](FindMarkSettings& c) {
             // Folders only in A: the expected list is all three files below A.
             c.scope = FindMarkSettings::CurrentFolder;
             c.lookAtFiles = 0;
             c.lookAtFolders = 1;
         },
         "A", {"a1.txt", "a2.doc", "aa1.txt"}},
    };
    for (const MarkCase& c : cases) {
        SCOPED_TRACE(c.label);
        auto tree = BuildTree(kTree);
        FindMarkSettings criteria;
        c.criteria(criteria);
        // The mode is set after the case's changes, so every case is a mark run.
        criteria.mode = FindMarkSettings::MarkMatches;
        FindMarkEngine engine;
        FindOutcome out = engine.Find(criteria, tree.get(), At(tree.get(), c.startFolder));
        EXPECT_EQ(MarkedFiles(tree.get()), c.marked);
        // Each marked file counts once as a change, since the tree starts unmarked.
        EXPECT_EQ(out.marksChanged, static_cast<uint64_t>(c.marked.size()));
        EXPECT_TRUE(out.refreshListChecks);
        EXPECT_TRUE(out.messages.empty());
        EXPECT_EQ(out.found, nullptr);
        // A mark run leaves no resume node: Next finds what a fresh Find would.
        FindMarkSettings findFirst = criteria;
        findFirst.mode = FindMarkSettings::FindFirst;
        // The comparison engine is new, so it holds no resume node.
        FileNode* start = At(tree.get(), c.startFolder);
        EXPECT_EQ(engine.FindNext(findFirst, tree.get(), start).found,
                  FindMarkEngine().FindNext(findFirst, tree.get(), start).found);
        // The root's marked count agrees with the listed files.
        EXPECT_EQ(tree->markedCount(), static_cast<uint64_t>(c.marked.size()));

        // The same criteria in unmark mode clear every mark, and the root's check state returns to
        // Unchecked.
        criteria.mode = FindMarkSettings::UnmarkMatches;
        out = engine.Find(criteria, tree.get(), At(tree.get(), c.startFolder));
        EXPECT_TRUE(MarkedFiles(tree.get()).isEmpty());
        EXPECT_EQ(tree->markedCount(), 0u);
        EXPECT_EQ(NodeCheckState(tree.get()), CheckState::Unchecked);
    }
}

TEST(FindEngine, MarkingMarkedFilesChangesNoFolderState)
{
    auto tree = BuildTree(kTree);
    FindMarkSettings c;
    c.scope = FindMarkSettings::EntireDisk;
    c.mode = FindMarkSettings::MarkMatches;
    FindMarkEngine engine;
    // Marking every file on the whole disk leaves the root and A fully checked.
    engine.Find(c, tree.get(), tree.get());
    EXPECT_EQ(NodeCheckState(tree.get()), CheckState::Checked);
    EXPECT_EQ(NodeCheckState(At(tree.get(), "A")), CheckState::Checked);
    // A second identical run matches all six files again but changes nothing, and the counts stay
    // at 6 and 3 instead of growing.
    FindOutcome again = engine.Find(c, tree.get(), tree.get());
    EXPECT_EQ(again.matchCount, 6);
    EXPECT_EQ(again.marksChanged, 0u);
    EXPECT_EQ(tree->markedCount(), 6u);
    EXPECT_EQ(At(tree.get(), "A")->markedCount(), 3u);

    // Unmarking only AA's file makes A and the root partly checked while B stays checked.
    c.scope = FindMarkSettings::CurrentFolder;
    c.mode = FindMarkSettings::UnmarkMatches;
    engine.Find(c, tree.get(), At(tree.get(), "A/AA"));
    EXPECT_EQ(NodeCheckState(tree.get()), CheckState::PartlyChecked);
    EXPECT_EQ(NodeCheckState(At(tree.get(), "A")), CheckState::PartlyChecked);
    EXPECT_EQ(NodeCheckState(At(tree.get(), "B")), CheckState::Checked);
}

TEST(FindEngine, DeepTreesAreWalkedWithoutRecursion)
{
    std::unique_ptr<FileNode> root(makeResultRoot());
    FileNode* folder = root.get();
    // Linked by hand: AddChild would build a tree path of quadratic total length.
    auto link = [](FileNode* parent, FileNode* child) {
        child->parent = parent;
        parent->children.push_back(child);
    };
    // 200,000 nested folders: a walk by recursion would need one call frame per level.
    for (int depth = 0; depth < 200'000; ++depth) {
        auto* sub = new FileNode(QStringLiteral("d"));
        sub->isFolder = 1;
        link(folder, sub);
        folder = sub;
    }
    // The only file sits at the bottom, so each search below must go through every level to reach
    // it.
    link(folder, new FileNode(QStringLiteral("bottom.txt")));
    // FinishTree runs after the hand linking and before any search.
    FinishTree(root.get());
    FindMarkSettings c;
    c.scope = FindMarkSettings::EntireDisk;
    FindMarkEngine engine;
    // Down over the whole disk, up over the whole disk, and from the deepest folder all reach the
    // same file.
    EXPECT_EQ(engine.Find(c, root.get(), root.get()).found, folder->children[0]);
    c.direction = FindMarkSettings::Up;
    EXPECT_EQ(engine.Find(c, root.get(), root.get()).found, folder->children[0]);
    c.scope = FindMarkSettings::FromCurrentFolder;
    EXPECT_EQ(engine.Find(c, root.get(), folder).found, folder->children[0]);
}

} // namespace
