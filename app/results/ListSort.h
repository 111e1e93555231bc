// The orders of the result list: folders first by ordinal name after filling, and the
// natural order of a column's texts after a column click.
#pragma once

#include "app/results/NaturalCompare.h"
#include "disk/tree/FileNode.h"

#include <cstdint>
#include <type_traits>
#include <vector>

// Sort state of the list's column clicks: the clicked column and the direction.
struct ListSortState {
    int column = 0;
    bool ascending = false;
};

// One row as a sort sees it. The key is taken once per row, so most comparisons of a
// million-row sort read neither the node nor its name: the packed prefix of the name's order
// (SortPrefix) or the column's number (uint64_t). Kept small, since a sort moves its rows often.
template <class Key>
struct ListSortItem {
    Key key;
    uint32_t position; // among the folder's children
    bool folder;
};
using NameSortItem = ListSortItem<SortPrefix>;
using NumberSortItem = ListSortItem<uint64_t>;

// The row of `node` for the fill order: the prefix of its ordinal name order.
NameSortItem FillSortItem(const FileNode* node, uint32_t position);
// The row of `node` for a click on the Name column: the prefix of its natural name order.
NameSortItem NameSortItemOf(const FileNode* node, uint32_t position);
// The row of `node` for a click on any other column.
NumberSortItem NumberSortItemOf(const FileNode* node, uint32_t position, int column);

// The orders' last resort, for names whose packed prefixes are equal.
int CompareOrdinalNames(const FileNode* a, const FileNode* b);
int CompareNaturalNames(const FileNode* a, const FileNode* b);

// The comparators are inline: a million-row sort calls them some twenty million times.
// `children` are those of the folder whose rows are sorted.

// The fill order. Both folders or both files: the ordinal (UTF-16 code unit, case-sensitive)
// order of the names; otherwise the folder first.
inline int CompareFolderFirst(const NameSortItem& a, const NameSortItem& b, const std::vector<FileNode*>& children)
{
    if (a.folder != b.folder)
        return a.folder ? -1 : 1;
    if (a.key != b.key)
        return a.key < b.key ? -1 : 1;
    return CompareOrdinalNames(children[a.position], children[b.position]);
}

// The order of a column click: folders first ascending and last descending; otherwise the natural
// order of the column's texts (names, byte counts, dates, identifiers), reversed when descending.
// Name rows for the Name column, number rows for the others.
template <class Key>
int CompareListItems(const ListSortItem<Key>& a, const ListSortItem<Key>& b, const ListSortState& state,
                     const std::vector<FileNode*>& children)
{
    if (a.folder != b.folder)
        return a.folder == state.ascending ? -1 : 1;
    int c = a.key < b.key ? -1 : (b.key < a.key ? 1 : 0);
    // Equal name prefixes: only the whole names can tell. Equal numbers are equal texts.
    if constexpr (std::is_same_v<Key, SortPrefix>) {
        if (c == 0)
            c = CompareNaturalNames(children[a.position], children[b.position]);
    }
    return state.ascending ? c : -c;
}
