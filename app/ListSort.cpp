// Row orders of the result list. The byte-count, date and identifier columns compare their
// numbers directly: for texts made only of digit runs in a fixed layout, the natural order of the
// texts is the order of the numbers, and a million rows sort without making two million texts.
#include "app/ListSort.h"

#include "app/NaturalCompare.h"

#include <compare>

namespace {

constexpr int64_t kTicksPerSecond = 10'000'000;

int sign(std::strong_ordering o) { return o < 0 ? -1 : (o > 0 ? 1 : 0); }

int compareColumn(const FileNode* a, const FileNode* b, int column)
{
    switch (column) {
    case 0: return CompareNatural(a->name(), b->name());
    case 1:
    case 2:
    case 3:
    case 4: return sign(ColumnSortKey(a, column) <=> ColumnSortKey(b, column));
    default: return 0;
    }
}

// The date text shows whole seconds, so times within one second sort as equal; a time that does
// not convert has an empty text, which sorts before every date.
uint64_t timeKey(FileTime time)
{
    const auto ticks = static_cast<int64_t>(time);
    return ticks < 0 ? 0 : static_cast<uint64_t>(ticks / kTicksPerSecond) + 1;
}

} // namespace

uint64_t ColumnSortKey(const FileNode* node, int column)
{
    switch (column) {
    case 1: return node->size;
    case 2: return timeKey(node->created());
    case 3: return timeKey(node->modified());
    case 4: return node->id;
    default: return 0;
    }
}

int CompareFolderFirst(const FileNode* a, const FileNode* b)
{
    if ((a->isFolder != 0) != (b->isFolder != 0))
        return a->isFolder ? -1 : 1;
    const int c = a->name().compare(b->name(), Qt::CaseSensitive);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

int CompareListItems(const FileNode* a, const FileNode* b, const ListSortState& state)
{
    if ((a->isFolder != 0) != (b->isFolder != 0)) {
        const int folderFirst = a->isFolder ? -1 : 1;
        return state.ascending ? folderFirst : -folderFirst;
    }
    const int c = compareColumn(a, b, state.column);
    return state.ascending ? c : -c;
}
