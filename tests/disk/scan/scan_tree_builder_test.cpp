// The scan's found-file tree: folders found again by name, files never merged with folders, and
// the progress arithmetic of a sweep.
#include "disk/scan/ScanTreeBuilder.h"
#include "disk/scan/SweepProgress.h"

#include <gtest/gtest.h>

namespace {

std::unique_ptr<FileNode> file(const QString& name)
{
    return std::make_unique<FileNode>(name);
}

TEST(ScanTreeBuilder, SecondFileReusesTheFolderNodes)
{
    ScanTreeBuilder tree;
    FileNode* ann = tree.folderFor({"D:\\", "Users", "Ann"});
    tree.addFile(ann, file("a.txt"));
    EXPECT_EQ(tree.folderFor({"D:\\", "Users", "Ann"}), ann);
    tree.addFile(ann, file("b.txt"));

    FileNode& root = tree.root();
    EXPECT_EQ(root.name(), "Deleted files");
    ASSERT_EQ(root.children.size(), 1u);
    ASSERT_EQ(ann->children.size(), 2u);
    EXPECT_EQ(ann->children[1]->treePath(), "Deleted Files\\D:\\\\Users\\Ann\\b.txt");
    EXPECT_EQ(ann->isFolder, 1);
    EXPECT_EQ(tree.folderFor({}), &root);
}

TEST(ScanTreeBuilder, FilesAndFoldersOfOneNameStayApart)
{
    ScanTreeBuilder tree;
    FileNode* top = tree.folderFor({"?"});
    // A file named like a later folder: the folder gets its own node, the file stays a file.
    tree.addFile(top, file("Ann"));
    FileNode* ann = tree.folderFor({"?", "Ann"});
    ASSERT_EQ(top->children.size(), 2u);
    EXPECT_EQ(top->children[0]->isFolder, 0);
    EXPECT_EQ(top->children[1], ann);
    // A file named like an existing folder gets its own node too.
    tree.addFile(top, file("Ann"));
    EXPECT_EQ(top->children.size(), 3u);
    EXPECT_TRUE(ann->children.empty());
    EXPECT_EQ(tree.folderFor({"?", "Ann"}), ann);
    // Names are compared case-sensitively.
    EXPECT_NE(tree.folderFor({"?", "ann"}), ann);
}

TEST(SweepProgress, StepsAboutFiftyTimes)
{
    struct Case {
        const char* name;
        uint64_t records;
        uint64_t perStep;
    };
    const Case cases[] = {
        {"262144-byte table", 256, 5},
        {"8192-sector partition from cluster 1024", 3072, 61},
        {"fewer than 50 records", 49, 1},
        {"no records", 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SweepProgress progress(c.records);
        EXPECT_EQ(progress.recordsPerStep(), c.perStep);
        uint64_t steps = 0;
        for (uint64_t seen = 0; seen < c.records; ++seen)
            steps += progress.advance(seen) ? 1 : 0;
        EXPECT_LE(steps, c.records / c.perStep);
        if (c.records >= SweepProgress::kSteps) {
            EXPECT_GE(steps, SweepProgress::kSteps);
        }
    }
}

} // namespace
