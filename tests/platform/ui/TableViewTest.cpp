/*
 * Checks that a table view stacks the cells from its data source by their reported heights,
 * answers row geometry queries, and selects a row on a tap except on a control inside it. The last
 * row is only touchable after it is scrolled into view. TwoSections serves as both data source and
 * delegate and owns the cells it returns.
 */
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/UiQuery.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace {

using platform::IndexPath;
using platform::TableView;
using platform::TableViewCell;

// Two sections of static cells, 30 + 50 and 200 points high; records what is selected.
class TwoSections : public platform::TableViewDataSource, public platform::TableViewDelegate {
public:
    // Three cells of 30, 50 and 200 points are parented to the table, and a line edit sits inside
    // the second cell at x 100.
    explicit TwoSections(QWidget* parent)
    {
        for (int height : { 30, 50, 200 }) {
            auto* cell = new TableViewCell(parent);
            cell->resize(320, height);
            cells.append(cell);
        }
        field = new QLineEdit(cells[1]);
        field->setGeometry(100, 10, 100, 30);
    }
    int numberOfSectionsInTableView(TableView&) override { return 2; }
    int tableViewNumberOfRowsInSection(TableView&, int section) override { return section == 0 ? 2 : 1; }
    TableViewCell* tableViewCellForRowAtIndexPath(TableView&, const IndexPath& indexPath) override
    {
        // Maps an index path to a list slot: (0,0) to 0, (0,1) to 1 and (1,0) to 2; this holds
        // only because section 0 has exactly two rows.
        return cells[indexPath.section * 2 + indexPath.row];
    }
    float tableViewHeightForRowAtIndexPath(TableView& table, const IndexPath& indexPath) override
    {
        // Each row's height is its cell's own height, so the table lays the rows out at 0, 30 and
        // 80.
        return float(tableViewCellForRowAtIndexPath(table, indexPath)->height());
    }
    void tableViewDidSelectRowAtIndexPath(TableView&, const IndexPath& indexPath) override { selected.append(indexPath); }

    QList<TableViewCell*> cells;
    QLineEdit* field { nullptr };
    QList<IndexPath> selected;
};

TEST(TableViewTest, StacksTheCellsByTheirHeightsScrollsAndSelectsOnlyBesideControls)
{
    platform::Window window(QRect(0, 0, 320, 480));
    platform::ViewController screen;
    window.setRootViewController(&screen);
    auto* table = new TableView(screen.view());
    table->setGeometry(0, 0, 320, 150);
    TwoSections rows(table);
    table->setDataSource(&rows);
    table->setDelegate(&rows);
    window.makeKeyAndVisible();
    QCoreApplication::processEvents();

    ASSERT_EQ(table->numberOfSections(), 2);
    EXPECT_EQ(table->numberOfRowsInSection(0), 2);
    EXPECT_EQ(table->numberOfRowsInSection(1), 1);
    // Row (0,1) starts below the 30-point row; row (1,0) starts at 30 + 50 = 80.
    EXPECT_EQ(table->rectForRowAtIndexPath({ 0, 1 }).top(), 30);
    EXPECT_EQ(table->rectForRowAtIndexPath({ 1, 0 }).top(), 80);
    EXPECT_EQ(table->cellForRowAtIndexPath({ 1, 0 })->height(), 200);

    platform::ui::clickAtCentre(rows.cells[0]);
    platform::ui::clickAtCentre(rows.field);
    // The tap on the line edit in row (0,1) selects nothing, so only (0,0) is recorded.
    EXPECT_EQ(rows.selected, QList<IndexPath>({ { 0, 0 } }));

    // The last row lies below the table's 150 points until it is scrolled to.
    EXPECT_FALSE(platform::ui::receivesTouches(rows.cells[2]));
    // That row's centre sits at 80 + 100 = 180, past the table's height until scrolling brings it
    // up.
    platform::ui::scrollIntoView(rows.cells[2]);
    EXPECT_TRUE(platform::ui::receivesTouches(rows.cells[2]));
    platform::ui::clickAtCentre(rows.cells[2]);
    EXPECT_EQ(rows.selected, QList<IndexPath>({ { 0, 0 }, { 1, 0 } }));
}

}
