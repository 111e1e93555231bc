// Row orders of the result list.
#include "app/ListFormats.h"
#include "app/ListSort.h"
#include "app/NaturalCompare.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Maps any comparison result to -1, 0 or 1, so results of different size but the same direction
// compare equal: sign(-7) and sign(-1) are both -1.
int sign(int v) { return (v > 0) - (v < 0); }

// Builds a plain file node. Each field left out defaults to zero, so a node made from a name alone
// ties with another such node in every column except the name.
std::unique_ptr<FileNode> file(const QString& name, uint64_t size = 0, FileTime created = 0,
                               FileTime modified = 0, uint64_t id = 0)
{
    auto n = std::make_unique<FileNode>(name);
    n->size = size;
    n->setCreated(created);
    n->setModified(modified);
    n->id = id;
    return n;
}

// The texts a column click compares, as the list shows them to be sorted.
QString sortText(const FileNode& n, int column)
{
    // Column 5 and above return an empty text, so every pair ties there. The test expects
    // CompareListItems to return 0 for such a column in both directions.
    switch (column) {
    case 0: return n.name();
    case 1: return FormatDecimal(n.size);
    case 2: return FormatSortTime(n.created());
    case 3: return FormatSortTime(n.modified());
    case 4: return FormatDecimal(n.id);
    default: return {};
    }
}

TEST(ListSort, ColumnOrderIsTheNaturalOrderOfTheColumnTexts)
{
    // One second in FileTime units. Adding second / 2 gives a modified time that lies less than
    // this apart from t2011.
    constexpr FileTime second = 10'000'000;
    const FileTime t2011 = 129671355090000000ull;
    std::vector<std::unique_ptr<FileNode>> nodes;
    nodes.push_back(file(u"file10"_qs, 1000, 0, t2011, 7));
    nodes.push_back(file(u"file2"_qs, 900, t2011, t2011 + second / 2, 4294967296ull));
    nodes.push_back(file(u"File2"_qs, 5368709120ull, t2011 + second, 1, 0));
    // Times at the high bit and at UINT64_MAX check that the column order still follows the
    // formatted text at the ends of the range.
    nodes.push_back(file(u"a"_qs, 0, 0x8000000000000000ull, 0x7FFFFFFFFFFFFFFFull, 10));
    nodes.push_back(file(u"b9"_qs, 9, 1, UINT64_MAX, 9));
    // RAW hits, whose names are made from their number and type when read: "2.jpeg", "10.png".
    nodes.push_back(std::make_unique<FileNode>(1, "jpeg"));
    nodes.push_back(std::make_unique<FileNode>(9, "png"));
    // Each column from 0 to 5, in both directions, over every ordered pair, including each node
    // with itself.
    for (int column = 0; column <= 5; ++column) {
        for (bool ascending : {true, false}) {
            const ListSortState state{column, ascending};
            for (const auto& a : nodes) {
                for (const auto& b : nodes) {
                    SCOPED_TRACE(QStringLiteral("column %1 %2: %3 vs %4").arg(column).arg(ascending)
                                     .arg(a->name(), b->name()).toStdString());
                    const int byText = CompareNatural(sortText(*a, column), sortText(*b, column));
                    // Descending must be the exact reverse of the text order. A tie stays 0 in
                    // both directions.
                    EXPECT_EQ(sign(CompareListItems(a.get(), b.get(), state)), ascending ? sign(byText) : -sign(byText));
                }
            }
        }
    }
}

TEST(ListSort, FoldersFirstAscendingAndLastDescending)
{
    // The folder loses on the name and ties on every other column, so only the folder rule can put
    // it ahead.
    auto folder = file(u"zzz"_qs);
    folder->isFolder = 1;
    auto plain = file(u"aaa"_qs);
    for (int column = 0; column < 5; ++column) {
        EXPECT_LT(CompareListItems(folder.get(), plain.get(), {column, true}), 0);
        EXPECT_GT(CompareListItems(folder.get(), plain.get(), {column, false}), 0);
    }
}

TEST(ListSort, FillOrderIsFoldersFirstThenOrdinalNames)
{
    const QString names[] = {u"b"_qs, u"Z"_qs, u"a"_qs, u"B"_qs};
    std::vector<std::unique_ptr<FileNode>> nodes;
    for (const QString& n : names)
        nodes.push_back(file(n));
    auto folder = file(u"zz"_qs);
    folder->isFolder = 1;
    std::vector<const FileNode*> order{folder.get()};
    for (const auto& n : nodes)
        order.push_back(n.get());
    // The three-way result is turned into the strict less-than that std::sort needs.
    std::sort(order.begin(), order.end(), [](auto* x, auto* y) { return CompareFolderFirst(x, y) < 0; });
    QStringList shown;
    for (auto* n : order)
        shown << n->name();
    // The folder leads despite its name. The files follow in code-unit order, where every capital
    // precedes every small letter, so "Z" comes before "a".
    EXPECT_EQ(shown, (QStringList{u"zz"_qs, u"B"_qs, u"Z"_qs, u"a"_qs, u"b"_qs}));
}

} // namespace
