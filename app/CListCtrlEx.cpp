// Result list view.
#include "app/CListCtrlEx.h"

#include <QHeaderView>

#include <algorithm>

// The table owns its model. It allows multi-row selection with Shift and Ctrl, and its cells are
// never edited.
CListCtrlEx::CListCtrlEx(QWidget* parent) : QTableView(parent), model_(new ResultListModel(this))
{
    setObjectName(QStringLiteral("resultList"));
    setProperty("controlId", kControlId);
    setModel(model_);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(true);
    setWordWrap(false);
    setIconSize(QSize(16, 16));
    // Fixed row heights keep a folder of a million entries cheap to lay out and scroll.
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Each row is the font height plus 4 pixels, but never less than 20. For example, a 13-pixel
    // font gives 20 and an 18-pixel font gives 22.
    verticalHeader()->setDefaultSectionSize(std::max(fontMetrics().height() + 4, 20));
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setHighlightSections(false);
    // A check click is forwarded as checkboxClicked only while resultTree_ is set. Otherwise the
    // model still changes, but nothing is reported.
    connect(model_, &ResultListModel::rowChecked, this, [this](int row) {
        if (resultTree_ != nullptr)
            emit checkboxClicked(row);
    });
}

// The model gets the titles, then each column gets its default width. The two date columns never
// drop below 120 pixels and grow to fit the sample date plus 12. For example, a sample measuring
// 130 pixels gives 142, and one measuring 100 pixels keeps 120.
void CListCtrlEx::InitColumns(const QStringList& titles)
{
    model_->setTitles(titles);
    static constexpr int kWidths[ResultListModel::ColumnCount] = {240, 60, 120, 120, 60};
    // The date columns' 120 pixels were chosen for an 8-point font; a larger desktop font would
    // cut the time off, so they grow to fit a date where needed.
    const int dateWidth = fontMetrics().horizontalAdvance(QStringLiteral("0000.00.00 00:00:00")) + 12;
    for (int c = 0; c < ResultListModel::ColumnCount; ++c) {
        const bool isDate = c == ResultListModel::CreatedColumn || c == ResultListModel::ModifiedColumn;
        setColumnWidth(c, isDate ? std::max(kWidths[c], dateWidth) : kWidths[c]);
    }
}

bool CListCtrlEx::SetMark(int row, bool marked) { return model_->setMark(row, marked); }

// Adds the node's row to the current selection rather than replacing it, so a caller wanting only
// this row clears first, as the find commands do. A node with no row is ignored. Focus then moves
// to the list and the row is scrolled into view.
void CListCtrlEx::SelectNode(const FileNode* node)
{
    const int row = model_->rowOf(node);
    if (row < 0)
        return;
    const QModelIndex index = model_->index(row, 0);
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    setFocus(Qt::OtherFocusReason);
    scrollTo(index, QAbstractItemView::EnsureVisible);
}

// Empties both the selection and the current index without selecting anything, so the next
// SelectNode starts from nothing.
void CListCtrlEx::ClearSelection()
{
    selectionModel()->clearSelection();
    selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
}

// selectedRows comes in selection order, so it is sorted to give nodes top-down in list order. The
// preview relies on that order through front(). Rows without a node are skipped, so the result may
// be shorter than the selection.
std::vector<FileNode*> CListCtrlEx::SelectedNodes() const
{
    QModelIndexList rows = selectionModel()->selectedRows();
    std::sort(rows.begin(), rows.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    std::vector<FileNode*> nodes;
    nodes.reserve(static_cast<size_t>(rows.size()));
    for (const QModelIndex& i : rows) {
        if (FileNode* n = model_->nodeAt(i.row()))
            nodes.push_back(n);
    }
    return nodes;
}
