// Row orders of the result list's model: the fill order, and every column click in both
// directions against the natural order of the column texts.
#include "app/results/ResultListModel.h"
#include "tests/app/results/ListTextOrder.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

FileNode* addFile(FileNode* folder, const QString& name, uint64_t size = 0, FileTime created = 0,
                  FileTime modified = 0, uint64_t id = 0)
{
    auto* n = new FileNode(name);
    n->size = size;
    n->setCreated(created);
    n->setModified(modified);
    n->id = id;
    folder->AddChild(n);
    return n;
}

FileNode* addFolder(FileNode* folder, const QString& name)
{
    FileNode* n = addFile(folder, name);
    n->isFolder = 1;
    return n;
}

std::unique_ptr<FileNode> newFolder()
{
    auto folder = std::make_unique<FileNode>(u"dir"_qs);
    folder->isFolder = 1;
    return folder;
}

std::vector<const FileNode*> rows(const ResultListModel& model)
{
    std::vector<const FileNode*> shown;
    for (int r = 0; r < model.rowCount(); ++r)
        shown.push_back(model.nodeAt(r));
    return shown;
}

QStringList names(const std::vector<const FileNode*>& nodes)
{
    QStringList shown;
    for (const FileNode* n : nodes)
        shown << n->name();
    return shown;
}

// Names that differ only past the packed prefix, digit runs of every length, case, an empty name,
// and sizes, times and identifiers at the edges of their ranges, with RAW hits and folders.
std::unique_ptr<FileNode> edgeFolder()
{
    constexpr FileTime second = 10'000'000;
    const FileTime t2011 = 129671355090000000ull;
    auto folder = newFolder();
    addFile(folder.get(), u"file10"_qs, 1000, 0, t2011, 7);
    addFile(folder.get(), u"file2"_qs, 900, t2011, t2011 + second / 2, 4294967296ull);
    addFile(folder.get(), u"File2"_qs, 5368709120ull, t2011 + second, 1, 0);
    addFile(folder.get(), u"a"_qs, 0, 0x8000000000000000ull, 0x7FFFFFFFFFFFFFFFull, 10);
    addFile(folder.get(), u"b9"_qs, 9, 1, UINT64_MAX, 9);
    addFile(folder.get(), u"a_very_long_common_prefix_1"_qs, 3, second - 1, second, 3);
    addFile(folder.get(), u"a_very_long_common_prefix_01"_qs, 3, second, second - 1, 3);
    addFile(folder.get(), u"a_very_long_common_prefix_0x"_qs, 4, 0, 0, 2);
    addFile(folder.get(), u"x00000000000000000000000000000007"_qs, 5, 2 * second, 0, 18446744073709551615ull);
    addFile(folder.get(), u"x8"_qs, 5, 2 * second + 1, 0, 1);
    addFile(folder.get(), QString(), 1, 0, 0, 1);
    addFolder(folder.get(), u"zzz"_qs);
    addFolder(folder.get(), u"Folder"_qs);
    // RAW hits, whose names are made from their number and type when read: "2.jpeg", "10.png".
    folder->AddChild(new FileNode(1, "jpeg"));
    folder->AddChild(new FileNode(9, "png"));
    return folder;
}

TEST(ListSort, EveryClickGivesTheNaturalOrderOfTheColumnTexts)
{
    std::unique_ptr<FileNode> folder = edgeFolder();
    ResultListModel model;
    model.setFolder(folder.get());
    std::vector<const FileNode*> expected = rows(model);
    // Each click sorts from the order the one before left, as the list does; equal sizes, times
    // and identifiers show whether ties keep that order.
    for (int column : {0, 1, 2, 3, 4, 5, 0, 3, 3, 1, 2, 4, 4, 7, 2, 1}) {
        for (bool ascending : {true, false}) {
            const ListSortState state{column, ascending};
            SCOPED_TRACE(QStringLiteral("column %1, %2").arg(column)
                             .arg(ascending ? u"ascending"_qs : u"descending"_qs).toStdString());
            model.sortRows(state);
            list_text_order::sortByTexts(expected, state);
            EXPECT_EQ(names(rows(model)), names(expected));
            EXPECT_EQ(rows(model), expected);
        }
    }
}

TEST(ListSort, FoldersFirstAscendingAndLastDescending)
{
    auto folder = newFolder();
    addFolder(folder.get(), u"zzz"_qs);
    addFile(folder.get(), u"aaa"_qs);
    ResultListModel model;
    model.setFolder(folder.get());
    for (int column = 0; column < 5; ++column) {
        SCOPED_TRACE(column);
        model.sortRows({column, true});
        EXPECT_EQ(names(rows(model)), (QStringList{u"zzz"_qs, u"aaa"_qs}));
        model.sortRows({column, false});
        EXPECT_EQ(names(rows(model)), (QStringList{u"aaa"_qs, u"zzz"_qs}));
    }
}

TEST(ListSort, FillOrderIsFoldersFirstThenOrdinalNames)
{
    struct Case {
        const char* label;
        QStringList files;
        QStringList shown; // after the folder "zz"
    } cases[] = {
        {"upper case before lower", {u"b"_qs, u"Z"_qs, u"a"_qs, u"B"_qs}, {u"B"_qs, u"Z"_qs, u"a"_qs, u"b"_qs}},
        {"code units, not digit values", {u"file2"_qs, u"file10"_qs, u"file1"_qs},
         {u"file1"_qs, u"file10"_qs, u"file2"_qs}},
        {"names alike past the packed prefix", {u"a_very_long_common_prefix_b"_qs, u"a_very_long_common_prefix_B"_qs},
         {u"a_very_long_common_prefix_B"_qs, u"a_very_long_common_prefix_b"_qs}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        auto folder = newFolder();
        for (const QString& n : c.files)
            addFile(folder.get(), n);
        addFolder(folder.get(), u"zz"_qs);
        ResultListModel model;
        model.setFolder(folder.get());
        model.sortRows({1, false}); // a new folder forgets any click before
        model.setFolder(folder.get());
        EXPECT_EQ(names(rows(model)), QStringList{u"zz"_qs} + c.shown);
    }
}

} // namespace
