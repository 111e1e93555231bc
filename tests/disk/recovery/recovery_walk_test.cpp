// The recovery walk's order, its failure list and its end message, with a copier that records calls.
#include "disk/recovery/RecoveryFolders.h"
#include "disk/recovery/RecoveryReport.h"
#include "disk/recovery/RecoveryWalk.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

namespace {

// Adds a file node, marked unless told otherwise, so every file in the tree below is copied by
// default.
FileNode* file(FileNode* folder, const char* name, bool marked = true)
{
    auto* f = new FileNode(name);
    f->marked = marked ? 1 : 0;
    folder->AddChild(f);
    return f;
}

// Adds an unmarked folder node; the tests set a folder's mark by hand to show that it alone copies
// nothing.
FileNode* folder(FileNode* parent, const char* name)
{
    auto* f = new FileNode(name);
    f->isFolder = 1;
    parent->AddChild(f);
    return f;
}

// root / X / {a, b, c, s / {d}},  root / Y / {e}
struct Tree {
    // Members are initialised in the order they are declared, so the children are added as a, b,
    // c, s under X and then Y, which gives the copy order a, b, c, d, e.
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

// The copier records each name before it decides, so failed files still appear in `copied`. The
// stop callback returns false only on step `stepsUntilStopped`; the default of -1 is never reached
// because the count starts at 1.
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
                return CopyOutResult::failure("destination is full", f.name());
            // Each success reports 10 bytes, so the byte total is expected to be 10 times the
            // number recovered.
            return CopyOutResult::success(10, f.name());
        },
        rules, [&] { return ++steps != stepsUntilStopped; });
    return run;
}

using Names = std::vector<std::string>;

TEST(RecoveryWalk, AFailedFileIsListedAndTheWalkGoesOn)
{
    struct Case {
        const char* name;
        std::set<std::string> failing;
        uint64_t recovered, failed;
    };
    // The five marked files are split between recovered and failed; for example, "b fails" gives 4
    // recovered and 1 failed.
    const Case cases[] = {
        {"all succeed", {}, 5, 0},
        {"b fails: c and s are still tried", {"b"}, 4, 1},
        {"d and e fail", {"d", "e"}, 3, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tree t;
        WalkRun run = walk(*t.root, c.failing, {});
        // The same five names in every case show that a failure does not stop the walk.
        EXPECT_EQ(run.copied, (Names{"a", "b", "c", "d", "e"}));
        EXPECT_EQ(run.stats.recovered, c.recovered);
        EXPECT_EQ(run.stats.failed, c.failed);
        EXPECT_EQ(run.stats.skipped, 0u);
        EXPECT_EQ(run.stats.bytes, 10 * c.recovered);
        std::set<std::string> listed;
        for (const RecoveryFailure& f : run.stats.failures) {
            listed.insert(f.path.toStdString());
            EXPECT_EQ(f.reason, QStringLiteral("destination is full"));
        }
        // The copier gives the bare name as the path, so the listed paths equal the failing names.
        EXPECT_EQ(listed, c.failing);
    }
}

TEST(RecoveryReport, NamesEveryFailedFileWithItsReason)
{
    RecoveryStats stats;
    stats.recovered = 3;
    // With nothing failed or skipped, the end message is empty.
    EXPECT_TRUE(RecoveryEndMessage(stats).isEmpty());

    stats.failed = 2;
    stats.skipped = 1;
    stats.failures = {{"docs/a.txt", "already exists"}, {"b.jpg", "data lies outside the volume"}};
    stats.unreadable = {{"7.jpeg", "2 unreadable units written as zeros"}};
    // The 3 of 6 are the 2 failed plus the 1 skipped, out of a total of 3 recovered + 2 failed + 1
    // skipped.
    EXPECT_EQ(RecoveryEndMessage(stats),
              QStringLiteral("3 of 6 marked files could not be recovered.\n"
                             "1 of them were not tried: the recovery was cancelled.\n\n"
                             "docs/a.txt: already exists\n"
                             "b.jpg: data lies outside the volume\n\n"
                             "1 recovered files held units that could not be read; they were written as zeros.\n\n"
                             "7.jpeg: 2 unreadable units written as zeros"));

    // A long list is cut after the first files, with the rest counted.
    RecoveryStats many;
    many.failed = kRecoveryMessageNamedFiles + 5;
    for (size_t i = 0; i < many.failed; ++i)
        many.failures.push_back({QString::number(i), "short read"});
    const QString text = RecoveryEndMessage(many);
    // Newlines come from the header and the blank line (2), the N-1 breaks between named files,
    // and the one before the tail line, giving N+2.
    EXPECT_EQ(text.count('\n'), qsizetype(kRecoveryMessageNamedFiles + 2));
    EXPECT_TRUE(text.endsWith("\n... and 5 more."));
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
    EXPECT_EQ(run.copied, (Names{"a", "b", "e"}));
    // The two skipped are c and d, the marked files still left in X when the stop came.
    EXPECT_EQ(run.stats.skipped, 2u);
}

TEST(RecoveryWalk, AnyNodeCheckedLooksBelowTheNodeOnly)
{
    Tree t;
    for (FileNode* f : {t.a, t.b, t.c, t.d, t.e})
        f->marked = 0;
    EXPECT_FALSE(IsAnyNodeChecked(*t.root));
    t.root->marked = 1;
    // A mark on the root node itself does not count; only the nodes below it are looked at.
    EXPECT_FALSE(IsAnyNodeChecked(*t.root));
    t.s->marked = 1; // a marked folder with no marked file passes the check
    EXPECT_TRUE(IsAnyNodeChecked(*t.root));
    t.s->marked = 0;
    t.d->marked = 1;
    EXPECT_TRUE(IsAnyNodeChecked(*t.root));
    // Y holds only e, which is unmarked, so Y reports nothing even though d under X is marked.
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

    // The NTFS layout drops the volume folder, the first level below the root, and keeps ".." as
    // an ordinary folder name.
    EXPECT_EQ(RecoveryFolderPath(*deep, RecoveryLayout::Ntfs), (std::vector<QString>{"Users", ".."}));
    EXPECT_EQ(RecoveryFolderPath(*top, RecoveryLayout::Ntfs), std::vector<QString>{});
    // The FAT layout keeps every folder below the root, the volume folder included.
    EXPECT_EQ(RecoveryFolderPath(*deep, RecoveryLayout::Fat), (std::vector<QString>{"/mnt/data", "Users", ".."}));
    EXPECT_EQ(RecoveryFolderPath(*atRoot, RecoveryLayout::Fat), std::vector<QString>{});
    // A file placed directly under the root gets an empty path in both layouts.
    EXPECT_EQ(RecoveryFolderPath(*atRoot, RecoveryLayout::Ntfs), std::vector<QString>{});
}

} // namespace
