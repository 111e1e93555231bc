// Row orders of the result list. The byte-count, date and identifier columns compare their
// numbers directly: for texts made only of digit runs in a fixed layout, the natural order of the
// texts is the order of the numbers, and a million rows sort without making two million texts.
#include "app/ListSort.h"

namespace {

constexpr int64_t kTicksPerSecond = 10'000'000;

int sign(std::strong_ordering o) { return o < 0 ? -1 : (o > 0 ? 1 : 0); }

// The date text shows whole seconds, so times within one second sort as equal; a time that does
// not convert has an empty text, which sorts before every date.
uint64_t timeKey(FileTime time)
{
    const auto ticks = static_cast<int64_t>(time);
    return ticks < 0 ? 0 : static_cast<uint64_t>(ticks / kTicksPerSecond) + 1;
}

// A number column's key; any column past the Id column has two empty texts, equal for all rows.
uint64_t numberKey(const FileNode* node, int column)
{
    switch (column) {
    case 1: return node->size;
    case 2: return timeKey(node->created());
    case 3: return timeKey(node->modified());
    case 4: return node->id;
    default: return 0;
    }
}

// Folders first (or, with `folderFirst` false, last); 0 when both are folders or both files.
int compareFolders(const ListSortItem& a, const ListSortItem& b, bool folderFirst)
{
    if (a.folder == b.folder)
        return 0;
    return a.folder == folderFirst ? -1 : 1;
}

} // namespace

ListSortItem FillSortItem(const FileNode* node, uint32_t position)
{
    return {OrdinalSortPrefix(node->name()), node, position, node->isFolder != 0};
}

ListSortItem ColumnSortItem(const FileNode* node, uint32_t position, int column)
{
    const SortPrefix key = column == 0 ? NaturalSortPrefix(node->name()) : SortPrefix{0, numberKey(node, column)};
    return {key, node, position, node->isFolder != 0};
}

int CompareFolderFirst(const ListSortItem& a, const ListSortItem& b)
{
    if (const int f = compareFolders(a, b, true); f != 0)
        return f;
    if (a.key != b.key)
        return sign(a.key <=> b.key);
    const int c = a.node->name().compare(b.node->name(), Qt::CaseSensitive);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

int CompareListItems(const ListSortItem& a, const ListSortItem& b, const ListSortState& state)
{
    if (const int f = compareFolders(a, b, state.ascending); f != 0)
        return f;
    int c = sign(a.key <=> b.key);
    // Equal name prefixes: only the whole names can tell; equal numbers are equal texts.
    if (c == 0 && state.column == 0)
        c = CompareNatural(a.node->name(), b.node->name());
    return state.ascending ? c : -c;
}
