// The orders of the result list: folders first by ordinal name after filling, and the
// natural order of a column's texts after a column click.
#pragma once

#include "app/NaturalCompare.h"
#include "disk/FileNode.h"

#include <cstdint>

// Sort state of the list's column clicks: the clicked column and the direction.
struct ListSortState {
    int column = 0;
    bool ascending = false;
};

// One row as a sort sees it. The key is taken once per row, so most comparisons of a
// million-row sort read neither the node nor its name: the packed prefix of the name's order, or
// the column's number in `key.lo`.
struct ListSortItem {
    SortPrefix key;
    const FileNode* node;
    uint32_t position; // among the folder's children
    bool folder;
};

// The row of `node` for the fill order: the prefix of its ordinal name order.
ListSortItem FillSortItem(const FileNode* node, uint32_t position);
// The row of `node` for a click on `column`.
ListSortItem ColumnSortItem(const FileNode* node, uint32_t position, int column);

// The fill order. Both folders or both files: the ordinal (UTF-16 code unit, case-sensitive)
// order of the names; otherwise the folder first.
int CompareFolderFirst(const ListSortItem& a, const ListSortItem& b);

// The order of a column click: folders first ascending and last descending; otherwise the natural
// order of the column's texts (names, byte counts, dates, identifiers), reversed when descending.
// Both items must come from ColumnSortItem with the state's column.
int CompareListItems(const ListSortItem& a, const ListSortItem& b, const ListSortState& state);
