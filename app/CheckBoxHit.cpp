// Check-box hit test: the rectangle the view's style gives the item's check indicator, laid out
// as the view's delegate lays out the item.
#include "app/CheckBoxHit.h"

#include <QAbstractItemView>
#include <QStyledItemDelegate>

namespace {

// Exposes the delegate's own option setup, which places the indicator.
class OptionDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::initStyleOption;
};

// initViewItemOption is protected in the view; this gives the hit test the view's own defaults.
class ViewAccess : public QAbstractItemView {
public:
    static void initOption(const QAbstractItemView* view, QStyleOptionViewItem* option)
    {
        (view->*(&ViewAccess::initViewItemOption))(option);
    }
};

} // namespace

bool IsOnCheckBox(const QAbstractItemView* view, const QModelIndex& index, const QPoint& pos)
{
    if (view == nullptr || !index.isValid() || !(index.flags() & Qt::ItemIsUserCheckable))
        return false;
    QStyleOptionViewItem option;
    ViewAccess::initOption(view, &option);
    option.rect = view->visualRect(index);
    OptionDelegate delegate;
    delegate.initStyleOption(&option, index);
    if (!(option.features & QStyleOptionViewItem::HasCheckIndicator))
        return false;
    const QWidget* widget = view;
    const QRect box = widget->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, widget);
    return box.contains(pos);
}
