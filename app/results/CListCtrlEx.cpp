// Result list view.
#include "app/results/CListCtrlEx.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QStyle>

#include <algorithm>

CListCtrlEx::CListCtrlEx(QWidget* parent) : QTableView(parent), model_(new ResultListModel(this))
{
    setObjectName(QStringLiteral("resultList"));
    setProperty("controlId", kControlId);
    setModel(model_);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab leaves the list for the next control, as it leaves a list of rows anywhere; the arrows
    // move between the rows.
    setTabKeyNavigation(false);
    setShowGrid(true);
    setWordWrap(false);
    setIconSize(QSize(16, 16));
    // Fixed row heights keep a folder of a million entries cheap to lay out and scroll.
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(std::max(fontMetrics().height() + 4, 20));
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setHighlightSections(false);
    connect(model_, &ResultListModel::rowChecked, this, [this](int row) {
        if (resultTree_ != nullptr)
            emit checkboxClicked(row);
    });
}

// The list's usual widths suit an 8-point font and short values: a larger desktop font would cut
// a date's time off, and a translated title or a large size or id is cut even at 8 points. Each
// column keeps its usual width where that holds its texts, and grows where it does not.
void CListCtrlEx::InitColumns(const QStringList& titles)
{
    model_->setTitles(titles);
    static constexpr int kWidths[ResultListModel::ColumnCount] = {240, 60, 120, 120, 60};
    const int dateWidth = cellWidth(QStringLiteral("0000.00.00 00:00:00"));
    for (int c = 0; c < ResultListModel::ColumnCount; ++c) {
        const bool isDate = c == ResultListModel::CreatedColumn || c == ResultListModel::ModifiedColumn;
        const QString title = model_->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        setColumnWidth(c, std::max({kWidths[c], isDate ? dateWidth : 0, titleWidth(title)}));
    }
}

void CListCtrlEx::FitNumberColumns()
{
    for (int c : {ResultListModel::SizeColumn, ResultListModel::IdColumn}) {
        const QString widest = model_->widestText(c);
        if (!widest.isEmpty())
            setColumnWidth(c, std::max(columnWidth(c), cellWidth(widest)));
    }
}

int CListCtrlEx::cellWidth(const QString& text) const
{
    // The item delegate keeps a focus-frame margin on each side of the text.
    const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    return fontMetrics().horizontalAdvance(text) + 2 * margin + 6;
}

int CListCtrlEx::titleWidth(const QString& title) const
{
    // Room for the sort arrow too, which a column click shows beside the title.
    const QHeaderView* header = horizontalHeader();
    const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    const int arrow = header->style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, header);
    return header->fontMetrics().horizontalAdvance(title) + 3 * margin + arrow;
}

// The check box belongs to the row, whichever of its cells is the current one; the view itself
// would toggle it only from the Name cell, which holds it.
void CListCtrlEx::keyPressEvent(QKeyEvent* event)
{
    const QModelIndex current = currentIndex();
    if (event->key() != Qt::Key_Space || event->modifiers() != Qt::NoModifier || !current.isValid()) {
        QTableView::keyPressEvent(event);
        return;
    }
    const QModelIndex box = current.siblingAtColumn(ResultListModel::NameColumn);
    const bool checked = box.data(Qt::CheckStateRole).toInt() == Qt::Checked;
    model_->setData(box, checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
    event->accept();
}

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

void CListCtrlEx::ClearSelection()
{
    selectionModel()->clearSelection();
    selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
}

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
