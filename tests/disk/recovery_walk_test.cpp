// The recovery walk's order and its rule for failed copies, with a copier that records calls.
#include "disk/RecoveryFolders.h"
#include "disk/RecoveryWalk.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

namespace {

// Adds a file under the folder, marked unless told otherwise, so every file of the tree below is
// one to copy until a test clears it.
FileNode* file(FileNode* folder, const char* name, bool marked = true)
{
    auto* f = new FileNode(name);
    f->marked = marked ? 1 : 0;
    folder->AddChild(f);
    return f;
}

FileNode* folder(FileNode* parent, const char* name)
{
    auto* f = new FileNode(name);
    f->isFolder = 1;
    parent->AddChild(f);
    return f;
}

// root / X / {a, b, c, s / {d}},  root / Y / {e}
struct Tree {
    // Members are initialized in declaration order, so each folder exists before the files built
    // under it; moving a file's line above its folder's would hand it a parent not yet set.
    std::unique_ptr<FileNode> root{new FileNode("Deleted files")};
    FileNode* x = folder(root.get(), "X");
    FileNode* a = file(x, "a");
    FileNode* b = file(x, "b");
    FileNode* c = file(x, "c");
    FileNode* s = folder(x, "s");
    FileNode* d = file(s, "d");
    FileNode* y = folder(root.get(), "Y");
    FileNode* e = file(y, "e");
};

struct WalkRun {
    std::vector<std::string> copied;
    RecoveryStats stats;
};

// Runs the walk with a copier that logs every call and fails only the names in `failing`; each
// success reports 10 bytes, so bytes is 10 times recovered.
WalkRun walk(const FileNode& root, const std::set<std::string>& failing, RecoveryWalkRules rules,
         int stepsUntilStopped = -1)
{
    WalkRun run;
    int steps = 0;
    run.stats = RecoverCheckedNodes(
        root,
        [&](const FileNode& f) {
            run.copied.push_back(f.name().toStdString());
            if (failing.count(f.name().toStdString()))
                return CopyOutResult::failure("no space", kCreateFileCaption);
            return CopyOutResult::success(10, f.name());
        },
        rules, [&] { return ++steps != stepsUntilStopped; });
    return run;
}

using Names = std::vector<std::string>;

TEST(RecoveryWalk, FailedCopyEndsOnlyTheWalkOfItsFolder)
{
    struct Case {
        const char* name;
        std::set<std::string> failing;
        RecoveryWalkRules rules;
        Names copied;
        uint64_t recovered, failed, skipped;
    };
    const Case cases[] = {
        {"all succeed", {}, {}, {"a", "b", "c", "d", "e"}, 5, 0, 0},
        {"b fails: c and s skipped, Y goes on", {"b"}, {}, {"a", "b", "e"}, 2, 1, 2},
        {"d fails: the rest of X goes on", {"d"}, {}, {"a", "b", "c", "d", "e"}, 4, 1, 0},
        {"RAW failures are passed over", {"b"}, {false, false}, {"a", "b", "c", "d", "e"}, 4, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tree t;
        WalkRun run = walk(*t.root, c.failing, c.rules);
        EXPECT_EQ(run.copied, c.copied);
        EXPECT_EQ(run.stats.recovered, c.recovered);
        EXPECT_EQ(run.stats.failed, c.failed);
        EXPECT_EQ(run.stats.skipped, c.skipped);
        EXPECT_EQ(run.stats.bytes, 10 * c.recovered);
        // Failed and skipped files together make up the files not recovered.
        EXPECT_EQ(run.stats.notRecovered(), c.failed + c.skipped);
        EXPECT_EQ(run.stats.firstFailure.has_value(), c.failed > 0);
    }
}

TEST(RecoveryWalk, OnlyMarkedFilesAreCopiedWhateverTheFolderMarks)
{
    Tree t;
    t.a->marked = 0;
    t.c->marked = 0;
    t.s->marked = 1; // a folder's mark alone copies nothing
    t.d->marked = 0;
    EXPECT_EQ(walk(*t.root, {}, {}).copied, (Names{"b", "e"}));
}

TEST(RecoveryWalk, StoppedProgressEndsTheCurrentFolder)
{
    Tree t;
    // The second step reports the progress dialog gone: the rest of X is left, Y still runs.
    WalkRun run = walk(*t.root, {}, {}, 2);
    // a and b are copied before the stop is seen; c and d in X count as skipped; e under Y is
    // still copied.
    EXPECT_EQ(run.copied, (Names{"a", "b", "e"}));
    EXPECT_EQ(run.stats.skipped, 2u);
}

TEST(RecoveryWalk, AnyNodeCheckedLooksBelowTheNodeOnly)
{
    Tree t;
    for (FileNode* f : {t.a, t.b, t.c, t.d, t.e})
        f->marked = 0;
    EXPECT_FALSE(IsAnyNodeChecked(*t.root));
    t.root->marked = 1;
    // The root's own mark is not counted: only the nodes below it are.
    EXPECT_FALSE(IsAnyNodeChecked(*t.root));
    t.s->marked = 1; // a marked folder with no marked file passes the check
    EXPECT_TRUE(IsAnyNodeChecked(*t.root));
    t.s->marked = 0;
    t.d->marked = 1;
    EXPECT_TRUE(IsAnyNodeChecked(*t.root));
    // Only the marked file d is below the root now, and it lies outside Y, so Y's subtree has no
    // marked node.
    EXPECT_FALSE(IsAnyNodeChecked(*t.y));
}

TEST(RecoveryFolders, FollowTheTreeAndDropTheNtfsVolumeLevel)
{
    std::unique_ptr<FileNode> root(new FileNode("Deleted files"));
    FileNode* volume = folder(root.get(), "/mnt/data");
    FileNode* users = folder(volume, "Users");
    FileNode* ann = folder(users, "..");
    FileNode* deep = file(ann, "x.txt");
    FileNode* top = file(volume, "y.txt");
    FileNode* atRoot = file(root.get(), "z.txt");

    // The NTFS layout leaves out the folder right under the root, here the volume, while the FAT
    // layout keeps it; names such as ".." pass through as they are.
    EXPECT_EQ(RecoveryFolderPath(*deep, RecoveryLayout::Ntfs), (std::vector<QString>{"Users", ".."}));
    EXPECT_EQ(RecoveryFolderPath(*top, RecoveryLayout::Ntfs), std::vector<QString>{});
    EXPECT_EQ(RecoveryFolderPath(*deep, RecoveryLayout::Fat), (std::vector<QString>{"/mnt/data", "Users", ".."}));
    // A file right under the root has no folders to recreate in either layout.
    EXPECT_EQ(RecoveryFolderPath(*atRoot, RecoveryLayout::Fat), std::vector<QString>{});
    EXPECT_EQ(RecoveryFolderPath(*atRoot, RecoveryLayout::Ntfs), std::vector<QString>{});
}

} // namespace
