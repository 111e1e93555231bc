// Where an item view draws an item's check box, so a view can tell a click on the box from a
// click on the rest of the item.
#pragma once

#include <QModelIndex>
#include <QPoint>

class QAbstractItemView;

// True when `pos` (viewport coordinates) lies on the check box of the item at `index`.
bool IsOnCheckBox(const QAbstractItemView* view, const QModelIndex& index, const QPoint& pos);
