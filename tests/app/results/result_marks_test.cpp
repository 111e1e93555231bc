// Mark counters behind the check boxes, and the tree facts the result views rely on.
#include "disk/tree/FileMarks.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// root / docs (a, b) / docs/old (c); root / x
struct Tree {
    // Members are initialized in declaration order, so each node's parent exists before the node
    // is added.
    std::unique_ptr<FileNode> root{makeResultRoot()};
    FileNode* docs = add(root.get(), u"docs"_qs, true);
    FileNode* a = add(docs, u"a"_qs);
    FileNode* b = add(docs, u"b"_qs);
    FileNode* old = add(docs, u"old"_qs, true);
    FileNode* c = add(old, u"c"_qs);
    FileNode* x = add(root.get(), u"x"_qs);

    static FileNode* add(FileNode* parent, const QString& name, bool folder = false)
    {
        auto* n = new FileNode(name);
        n->isFolder = folder ? 1 : 0;
        parent->AddChild(n);
        return n;
    }
};

// Descendant counts include folders: docs holds a, b, old and c, so 4, and root holds 6. A
// folder's own marked flag follows its files, so docs stays 0 until c, its last unmarked file, is
// marked.
TEST(ResultMarks, FinishTreeCountsAndTakesExistingMarks)
{
    Tree t;
    t.a->marked = 1;
    t.b->marked = 1;
    FinishTree(t.root.get());
    EXPECT_EQ(t.docs->descendantCount(), 4);
    EXPECT_EQ(t.old->descendantCount(), 1);
    EXPECT_EQ(t.root->descendantCount(), 6);
    EXPECT_EQ(NodeCheckState(t.docs), CheckState::PartlyChecked);
    EXPECT_EQ(t.docs->marked, 0);
    SetFileMarked(t.c, true);
    EXPECT_EQ(NodeCheckState(t.docs), CheckState::Checked);
    EXPECT_EQ(t.docs->marked, 1);
    EXPECT_EQ(NodeCheckState(t.root.get()), CheckState::PartlyChecked);
}

// The 0 set on old before finishing is overruled by its only file, c, which is marked.
TEST(ResultMarks, FolderMarkFollowsFilesWhenTheTreeIsFinished)
{
    Tree t;
    t.c->marked = 1;
    t.old->marked = 0;
    FinishTree(t.root.get());
    EXPECT_EQ(t.old->marked, 1);
}

// SetFileMarked returns true only when it changes the mark. Marking a folder changes no count and
// returns false.
TEST(ResultMarks, MarkSetTwiceIsCountedOnce)
{
    Tree t;
    FinishTree(t.root.get());
    EXPECT_TRUE(SetFileMarked(t.a, true));
    EXPECT_FALSE(SetFileMarked(t.a, true)); // twice: counted once
    EXPECT_EQ(t.docs->markedCount(), 1u);
    EXPECT_EQ(t.root->markedCount(), 1u);
    EXPECT_TRUE(SetFileMarked(t.a, false));
    EXPECT_EQ(NodeCheckState(t.root.get()), CheckState::Unchecked);
    EXPECT_FALSE(SetFileMarked(t.docs, true)); // folders are not files
    EXPECT_EQ(t.root->markedCount(), 0u);
}

TEST(ResultMarks, TreePathJoinsTheNamesFromTheTop)
{
    // The path starts at the root's own name, and each name is joined with a backslash.
    Tree t;
    EXPECT_EQ(t.c->treePath(), u"Deleted Files\\docs\\old\\c"_qs);
    EXPECT_EQ(t.root->treePath(), u"Deleted Files"_qs);
}

} // namespace
