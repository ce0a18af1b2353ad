/*
 * Builds a scrolling table whose scroll area holds one resizable content widget, and that widget
 * parents every row's cell. reloadData asks the data source for sections, rows and cells and the
 * delegate for heights, and records each row's top and height in mRows. layOutRows then stretches
 * the cells to the content width and sets the content's minimum height to the rows' total. The
 * table filters events on the content so each resize reruns the layout, and on each cell so that a
 * press followed by a release inside the same cell selects that row.
 */
#include "platform/ui/TableView.h"

#include "platform/ui/TableViewCell.h"

#include <QMouseEvent>
#include <QScrollArea>

#include <cmath>

namespace platform {

int TableViewDataSource::numberOfSectionsInTableView(TableView&)
{
    return 1;
}

float TableViewDelegate::tableViewHeightForRowAtIndexPath(TableView&, const IndexPath&)
{
    return TableView::defaultRowHeight;
}

void TableViewDelegate::tableViewDidSelectRowAtIndexPath(TableView&, const IndexPath&)
{
}

TableView::TableView(QWidget* parent)
    : QWidget(parent)
    , mScrollArea(new QScrollArea(this))
    , mContent(new QWidget)
{
    mScrollArea->setObjectName(QStringLiteral("qt_tableScrollArea"));
    mScrollArea->setFrameShape(QFrame::NoFrame);
    mScrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The content takes the viewport's width (less a scroll bar when one shows) and the rows' height.
    mScrollArea->setWidgetResizable(true);
    mScrollArea->setWidget(mContent);
    mScrollArea->setGeometry(rect());
    // Watching the content lets every width change lay the cells out again.
    mContent->installEventFilter(this);
}

int TableView::numberOfRowsInSection(int section) const
{
    // Sections out of range, negative ones included, count zero rows.
    return section >= 0 && section < mSectionRows.size() ? mSectionRows.at(section) : 0;
}

const TableView::Row* TableView::rowAt(const IndexPath& indexPath) const
{
    // A linear search over all rows; a path with no row gives null.
    for (const Row& row : mRows) {
        if (row.indexPath == indexPath)
            return &row;
    }
    return nullptr;
}

TableViewCell* TableView::cellForRowAtIndexPath(const IndexPath& indexPath) const
{
    const Row* row = rowAt(indexPath);
    return row ? row->cell : nullptr;
}

QRect TableView::rectForRowAtIndexPath(const IndexPath& indexPath) const
{
    const Row* row = rowAt(indexPath);
    return row ? QRect(0, row->top, mContent->width(), row->height) : QRect();
}

void TableView::reloadData()
{
    mLoaded = true;
    // Cleared so that a release after a reload cannot select through a cell that is no longer in
    // the rows.
    mPressedCell = nullptr;
    // Old cells are detached from the filter and hidden, not deleted.
    for (const Row& row : std::as_const(mRows)) {
        if (row.cell) {
            row.cell->removeEventFilter(this);
            row.cell->hide();
        }
    }
    mRows.clear();
    mSectionRows.clear();
    // Cells laid out inside the table in an interface file wait there, hidden, until asked for.
    for (auto* waiting : findChildren<TableViewCell*>(Qt::FindDirectChildrenOnly))
        waiting->hide();

    if (mDataSource) {
        // Negative counts from the data source count as zero.
        const int sections = std::max(0, mDataSource->numberOfSectionsInTableView(*this));
        int top = 0;
        for (int section = 0; section < sections; ++section) {
            const int rows = std::max(0, mDataSource->tableViewNumberOfRowsInSection(*this, section));
            mSectionRows.append(rows);
            for (int r = 0; r < rows; ++r) {
                Row row;
                row.indexPath = { section, r };
                // Asked before the cell moves, so that a cell's laid-out frame can give its height.
                const float height = mDelegate ? mDelegate->tableViewHeightForRowAtIndexPath(*this, row.indexPath)
                                               : defaultRowHeight;
                // The height is rounded to the nearest pixel and never falls below zero: 43.6
                // gives 44, and -3 gives 0.
                row.height = std::max(0, int(std::lround(height)));
                row.top = top;
                row.cell = mDataSource->tableViewCellForRowAtIndexPath(*this, row.indexPath);
                if (row.cell) {
                    // Reparented into the content so that the cell scrolls with the rows.
                    row.cell->setParent(mContent);
                    row.cell->installEventFilter(this);
                    row.cell->show();
                }
                // A row without a cell still takes up its height and leaves a gap.
                top += row.height;
                mRows.append(row);
            }
        }
    }
    layOutRows();
}

void TableView::layOutRows()
{
    const int width = mContent->width();
    int height = 0;
    for (const Row& row : std::as_const(mRows)) {
        if (row.cell)
            row.cell->setGeometry(0, row.top, width, row.height);
        // The rows sit one after another, so the last row's bottom is the total height; with no
        // rows the total is 0.
        height = row.top + row.height;
    }
    mContent->setMinimumHeight(height);
}

void TableView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Only the first show loads the rows. Later shows keep them until reloadData is called.
    if (!mLoaded)
        reloadData();
}

void TableView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The scroll area is resized to fill the table on every resize.
    mScrollArea->setGeometry(rect());
}

bool TableView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == mContent && event->type() == QEvent::Resize)
        layOutRows();
    // Presses that no control inside a cell took reach the cell itself: those select its row.
    auto* cell = qobject_cast<TableViewCell*>(watched);
    if (cell && event->type() == QEvent::MouseButtonPress) {
        mPressedCell = cell;
    } else if (cell && event->type() == QEvent::MouseButtonRelease) {
        // A release after the pointer has left the cell does not select the row.
        const bool inside = cell->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint());
        if (cell == mPressedCell && inside && mDelegate) {
            for (const Row& row : std::as_const(mRows)) {
                if (row.cell == cell) {
                    mDelegate->tableViewDidSelectRowAtIndexPath(*this, row.indexPath);
                    break;
                }
            }
        }
        // Any release ends the press, whether or not it selected a row.
        mPressedCell = nullptr;
    }
    // The event is passed on, not consumed, so the cell still receives the press and the release.
    return QWidget::eventFilter(watched, event);
}

}
