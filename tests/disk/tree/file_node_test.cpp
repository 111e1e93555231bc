// FileNode: child insertion, tree paths, destruction of deep trees, and the mark counters.
#include "disk/tree/FileMarks.h"
#include "disk/tree/FileNode.h"

#include <gtest/gtest.h>

namespace {

TEST(FileNode, AddNullChildChangesNothing)
{
    FileNode file("a.txt");
    file.AddChild(nullptr);
    EXPECT_EQ(file.isFolder, 0);
    EXPECT_TRUE(file.children.empty());
}

TEST(FileNode, TreePathsFollowTheParentChainAsItIsNow)
{
    FileNode* root = makeResultRoot();
    EXPECT_EQ(root->name(), "Deleted files");
    EXPECT_EQ(root->treePath(), "Deleted Files");

    auto* folder = new FileNode("docs");
    root->AddChild(folder);
    auto* file = new FileNode("a.txt");
    folder->AddChild(file);
    EXPECT_EQ(folder->treePath(), "Deleted Files\\docs");
    EXPECT_EQ(file->treePath(), "Deleted Files\\docs\\a.txt");
    EXPECT_EQ(file->parent, folder);
    EXPECT_EQ(folder->isFolder, 1);

    // Paths follow the tree as it is now, also for a node given a child before it was inserted.
    auto* early = new FileNode("early");
    auto* inner = new FileNode("inner");
    early->AddChild(inner);
    root->AddChild(early);
    EXPECT_EQ(inner->treePath(), "Deleted Files\\early\\inner");
    delete root;
}

TEST(FileNode, AddingAChildMakesAFileAFolder)
{
    FileNode file("x");
    file.AddChild(new FileNode("y"));
    EXPECT_EQ(file.isFolder, 1);
}

// Double frees and leaks show under the sanitizers; a recursive destructor would overflow the stack.
TEST(FileNode, DestroysDeepChainsWithoutRecursion)
{
    // Built bottom-up, as a crafted volume could nest folders, so tree paths stay short.
    FileNode* chain = new FileNode("d");
    for (int i = 1; i < 100000; ++i) {
        auto* outer = new FileNode("d");
        outer->AddChild(chain);
        chain = outer;
    }
    auto* root = new FileNode("root");
    root->AddChild(chain);
    for (int i = 0; i < 5; ++i)
        root->AddChild(new FileNode("wide"));
    EXPECT_EQ(root->children.size(), 6u);
    delete root;
}

TEST(FileNode, SizesAndIdsAreSixtyFourBit)
{
    FileNode big("big.iso");
    big.size = 5368709120ull;
    big.id = 1ull << 40;
    EXPECT_EQ(big.size, 5368709120ull);
    EXPECT_EQ(big.id, 1ull << 40);
    EXPECT_EQ(big.accessed(), 0u);
}

// A numbered node stores no name: it reads as its number and type wherever a name is read.
TEST(FileNode, NumberedNodesReadAsNumberAndType)
{
    struct Case {
        uint64_t id;
        const char* suffix;
        const char* name;
    } const cases[] = {{0, "jpeg", "1.jpeg"}, {4, "", "5."}, {99999, "zip", "100000.zip"}};
    FileNode* root = makeResultRoot();
    for (const Case& c : cases) {
        auto* node = new FileNode(c.id, c.suffix);
        root->AddChild(node);
        EXPECT_EQ(node->name(), c.name);
        EXPECT_EQ(node->treePath(), QStringLiteral("Deleted Files\\") + c.name);
        EXPECT_EQ(node->sourcePath(), "\\");
        EXPECT_TRUE(node->isNumbered());
    }
    // Anything written to a numbered node keeps its name as it read.
    FileNode* dated = root->children[2];
    dated->setModified(7);
    EXPECT_EQ(dated->name(), "100000.zip");
    EXPECT_EQ(dated->modified(), 7u);
    EXPECT_FALSE(dated->isNumbered());
    dated->id = 5;
    EXPECT_EQ(dated->name(), "100000.zip");
    delete root;
}

TEST(FileMarks, CountersMoveOnlyOnRealChanges)
{
    FileNode* root = makeResultRoot();
    auto* folder = new FileNode("f");
    root->AddChild(folder);
    auto* a = new FileNode("a");
    auto* b = new FileNode("b");
    folder->AddChild(a);
    folder->AddChild(b);
    FinishTree(root);
    EXPECT_EQ(root->fileCount(), 2u);
    EXPECT_EQ(root->descendantCount(), 3);

    EXPECT_TRUE(SetFileMarked(a, true));
    EXPECT_FALSE(SetFileMarked(a, true)); // marking twice does not count twice
    EXPECT_EQ(NodeCheckState(folder), CheckState::PartlyChecked);
    EXPECT_EQ(NodeCheckState(root), CheckState::PartlyChecked);

    EXPECT_EQ(SetSubtreeMarked(root, true), 1u);
    EXPECT_EQ(NodeCheckState(root), CheckState::Checked);
    EXPECT_EQ(folder->marked, 1);

    EXPECT_TRUE(SetFileMarked(b, false));
    EXPECT_EQ(NodeCheckState(folder), CheckState::PartlyChecked);
    EXPECT_EQ(SetSubtreeMarked(root, false), 1u);
    EXPECT_EQ(NodeCheckState(root), CheckState::Unchecked);
    EXPECT_FALSE(SetFileMarked(folder, true)); // folders are marked through their files
    delete root;
}

} // namespace
