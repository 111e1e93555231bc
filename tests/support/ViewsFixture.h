// A main-dialog stand-in for the result views' interface tests: the tree and the list side by
// side with their controller, and small found-file trees built in the test.
#pragma once

#include "app/results/CDirectoryTree.h"
#include "app/results/CListCtrlEx.h"
#include "app/results/ResultViews.h"

#include <QAbstractItemModelTester>
#include <QHBoxLayout>
#include <QStyledItemDelegate>
#include <QTest>
#include <QWidget>

#include <memory>

// Where the view's style draws an item's check box (viewport coordinates), laid out as the
// delegate lays out the item, so a test clicks exactly on it.
class CheckBoxLocator {
    struct ViewAccess : QAbstractItemView {
        using QAbstractItemView::initViewItemOption;
    };
    struct DelegateAccess : QStyledItemDelegate {
        using QStyledItemDelegate::initStyleOption;
    };

public:
    static QRect rect(const QAbstractItemView* view, const QModelIndex& index)
    {
        QStyleOptionViewItem option;
        (view->*(&ViewAccess::initViewItemOption))(&option);
        option.rect = view->visualRect(index);
        DelegateAccess delegate;
        delegate.initStyleOption(&option, index);
        if (!(option.features & QStyleOptionViewItem::HasCheckIndicator))
            return {};
        return view->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, view);
    }
};

inline FileNode* addNode(FileNode* parent, const QString& name, bool folder = false, uint64_t size = 0)
{
    auto* n = new FileNode(name);
    n->isFolder = folder ? 1 : 0;
    n->size = size;
    parent->AddChild(n);
    return n;
}

struct ViewsFixture {
    QWidget window;
    CDirectoryTree* tree = new CDirectoryTree;
    CListCtrlEx* list = new CListCtrlEx;
    ResultViews views{tree, list};
    QAbstractItemModelTester treeTester{tree->model(), QAbstractItemModelTester::FailureReportingMode::QtTest};
    QAbstractItemModelTester listTester{list->model(), QAbstractItemModelTester::FailureReportingMode::QtTest};

    ViewsFixture()
    {
        auto* layout = new QHBoxLayout(&window);
        layout->addWidget(tree);
        layout->addWidget(list, 2);
        window.resize(900, 500);
        window.show();
    }

    QStringList listNames() const
    {
        QStringList names;
        for (int r = 0; r < list->model()->rowCount(); ++r)
            names << list->model()->index(r, 0).data().toString();
        return names;
    }
    Qt::CheckState listCheck(int row) const
    {
        return Qt::CheckState(list->model()->index(row, 0).data(Qt::CheckStateRole).toInt());
    }
    Qt::CheckState treeCheck(const FileNode* folder) const
    {
        return Qt::CheckState(tree->resultModel()->indexOf(folder).data(Qt::CheckStateRole).toInt());
    }
    static void clickCheckBox(QAbstractItemView* view, const QModelIndex& index)
    {
        const QRect box = CheckBoxLocator::rect(view, index);
        QVERIFY(!box.isEmpty());
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, box.center());
    }
};
