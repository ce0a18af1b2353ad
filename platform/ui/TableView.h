#pragma once

#include <QList>
#include <QWidget>

class QScrollArea;

namespace platform {

class TableView;
class TableViewCell;

struct IndexPath {
    int section { 0 };
    int row { 0 };
    friend bool operator==(const IndexPath&, const IndexPath&) = default;
};

// Answers what the table shows. Asked on the main thread whenever the table (re)loads its rows.
class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    virtual int numberOfSectionsInTableView(TableView& tableView);
    virtual int tableViewNumberOfRowsInSection(TableView& tableView, int section) = 0;
    // The cell to show in the row; the table takes it into its rows (a cell shows in one row only).
    virtual TableViewCell* tableViewCellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) = 0;
};

// Told on the main thread how tall each row is and which row the user selected.
class TableViewDelegate {
public:
    virtual ~TableViewDelegate() = default;
    // The default is the standard row height.
    virtual float tableViewHeightForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath);
    // A tap on a row, not on a control inside it.
    virtual void tableViewDidSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath);
};

// A scrolling list of rows in sections, one under the other, filled by its data source. The rows
// load when the table is first shown, and again with reloadData().
class TableView : public QWidget {
    Q_OBJECT

public:
    static constexpr float defaultRowHeight = 44.0f;

    explicit TableView(QWidget* parent = nullptr);

    void setDataSource(TableViewDataSource* dataSource) { mDataSource = dataSource; } // not owned
    void setDelegate(TableViewDelegate* delegate) { mDelegate = delegate; }           // not owned
    TableViewDataSource* dataSource() const { return mDataSource; }
    TableViewDelegate* delegate() const { return mDelegate; }

    void reloadData();
    int numberOfSections() const { return int(mSectionRows.size()); }
    int numberOfRowsInSection(int section) const;
    // The cell shown in the row, or null.
    TableViewCell* cellForRowAtIndexPath(const IndexPath& indexPath) const;
    // The frame of the row within the table's scrolled content.
    QRect rectForRowAtIndexPath(const IndexPath& indexPath) const;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Row {
        IndexPath indexPath;
        TableViewCell* cell { nullptr };
        int top { 0 };
        int height { 0 };
    };
    const Row* rowAt(const IndexPath& indexPath) const;
    void layOutRows();

    TableViewDataSource* mDataSource { nullptr };
    TableViewDelegate* mDelegate { nullptr };
    QScrollArea* mScrollArea { nullptr };
    QWidget* mContent { nullptr };
    QList<Row> mRows;
    QList<int> mSectionRows;
    bool mLoaded { false };
    TableViewCell* mPressedCell { nullptr };
};

}
