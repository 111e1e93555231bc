// The row order a column click must give the result list, made the long way: the texts of the
// clicked column, compared in natural order, folders first ascending and last descending, rows
// that compare equal keeping the order they had. The list itself sorts by numbers and packed
// name prefixes; this is what those must agree with.
#pragma once

#include "app/results/ListFormats.h"
#include "app/results/ListSort.h"
#include "app/results/NaturalCompare.h"
#include "disk/tree/FileNode.h"

#include <algorithm>
#include <vector>

namespace list_text_order {

// A time as a click sorts it: the list's date text of every value that converts, 0 included
// (1601.01.01 00:00:00); empty for one that does not.
inline QString sortTimeText(FileTime time)
{
    const std::optional<QDateTime> utc = FileTimeToUtc(time);
    return utc ? FormatListDate(*utc) : QString();
}

// The texts a click compares: names, bytes (not kilobytes), both times, identifiers; any other
// column empty.
inline QString sortText(const FileNode& n, int column)
{
    switch (column) {
    case 0: return n.name();
    case 1: return FormatDecimal(n.size);
    case 2: return sortTimeText(n.created());
    case 3: return sortTimeText(n.modified());
    case 4: return FormatDecimal(n.id);
    default: return {};
    }
}

// Sorts `rows` from their present order as a click with `state` must.
inline void sortByTexts(std::vector<const FileNode*>& rows, const ListSortState& state)
{
    std::stable_sort(rows.begin(), rows.end(), [&](const FileNode* a, const FileNode* b) {
        if ((a->isFolder != 0) != (b->isFolder != 0))
            return (a->isFolder != 0) == state.ascending;
        const int c = CompareNatural(sortText(*a, state.column), sortText(*b, state.column));
        return state.ascending ? c < 0 : c > 0;
    });
}

} // namespace list_text_order
