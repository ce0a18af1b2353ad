#include "platform/ui/TableViewCell.h"

#include <QPainter>
#include <QStyleOption>

namespace platform {

TableViewCell::TableViewCell(QWidget* parent)
    : QWidget(parent)
{
}

void TableViewCell::paintEvent(QPaintEvent*)
{
    // Lets the style sheet paint the cell's background and its separator line.
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}

}
