// The orders of the result list: folders first by ordinal name after filling, and the
// natural order of a column's texts after a column click.
#pragma once

#include "disk/FileNode.h"

// Sort state of the list's column clicks: the clicked column and the direction.
struct ListSortState {
    int column = 0;
    bool ascending = false;
};

// Both folders or both files: the ordinal (UTF-16 code unit, case-sensitive) order of the names;
// otherwise the folder first.
int CompareFolderFirst(const FileNode* a, const FileNode* b);

// For the columns other than Name: a number per entry whose order is the natural order of the
// column's text (bytes, whole seconds of a date with 0 for no date, identifier).
uint64_t ColumnSortKey(const FileNode* node, int column);

// The order of a column click: folders first ascending and last descending; otherwise the natural
// order of the column's texts (names, byte counts, dates, identifiers), reversed when descending.
int CompareListItems(const FileNode* a, const FileNode* b, const ListSortState& state);
