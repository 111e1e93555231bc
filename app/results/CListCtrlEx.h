// The result list: the selected folder's entries with check boxes, in the columns Name, Size,
// Created, Modified and Id. A click on a check box, or Space on a row, marks the entry and reports
// the row through checkboxClicked. Tab moves on to the next control.
#pragma once

#include "app/results/ResultListModel.h"

#include <QTableView>

#include <vector>

class CDirectoryTree;

class CListCtrlEx : public QTableView {
    Q_OBJECT
public:
    static constexpr int kControlId = 1037;

    explicit CListCtrlEx(QWidget* parent = nullptr);

    ResultListModel* resultModel() const { return model_; }

    // The tree whose folders the rows' check boxes follow; while it is null, check-box clicks
    // are not reported.
    void setResultTree(CDirectoryTree* tree) { resultTree_ = tree; }

    // Columns with their titles (translated by the caller; "Id" is never translated) and widths.
    void InitColumns(const QStringList& titles);

    // Widens the Size and Id columns where the shown folder's largest value needs more room than
    // they have; never narrows them.
    void FitNumberColumns();

    // Selects and focuses the row showing `node`, gives the list the keyboard focus and scrolls
    // the row into view. Nothing when no row shows it.
    void SelectNode(const FileNode* node);
    // Takes the selection from every row.
    void ClearSelection();

    FileNode* NodeAt(int row) const { return model_->nodeAt(row); }
    // The entries of the selected rows, in row order.
    std::vector<FileNode*> SelectedNodes() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

signals:
    // The user toggled the check box of `row`; its entry's mark is already set.
    void checkboxClicked(int row);

private:
    // The width a cell or a column title needs to show `text` whole.
    int cellWidth(const QString& text) const;
    int titleWidth(const QString& title) const;

    ResultListModel* model_;
    CDirectoryTree* resultTree_ = nullptr;
};
