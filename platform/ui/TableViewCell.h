#pragma once

#include <QWidget>

namespace platform {

// One row's view of a table. A static cell is laid out in an interface file (as a child of the
// table view there, its frame giving its height) and handed to the table by its data source.
class TableViewCell : public QWidget {
    Q_OBJECT

public:
    explicit TableViewCell(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

}
