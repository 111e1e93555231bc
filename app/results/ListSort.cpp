// Row orders of the result list. The byte-count, date and identifier columns compare their
// numbers directly: for texts made only of digit runs in a fixed layout, the natural order of the
// texts is the order of the numbers, and a million rows sort without making two million texts.
#include "app/results/ListSort.h"

namespace {

constexpr int64_t kTicksPerSecond = 10'000'000;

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

} // namespace

NameSortItem FillSortItem(const FileNode* node, uint32_t position)
{
    return {OrdinalSortPrefix(node->name()), position, node->isFolder != 0};
}

NameSortItem NameSortItemOf(const FileNode* node, uint32_t position)
{
    return {NaturalSortPrefix(node->name()), position, node->isFolder != 0};
}

NumberSortItem NumberSortItemOf(const FileNode* node, uint32_t position, int column)
{
    return {numberKey(node, column), position, node->isFolder != 0};
}

int CompareOrdinalNames(const FileNode* a, const FileNode* b)
{
    const int c = a->name().compare(b->name(), Qt::CaseSensitive);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

int CompareNaturalNames(const FileNode* a, const FileNode* b) { return CompareNatural(a->name(), b->name()); }
