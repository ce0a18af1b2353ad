/*
 * Draws album thumbnails as fixed square buttons in a scrolling grid, four to a row. A checked
 * button gets a light overlay and a tick badge. The grid replaces all its buttons each time
 * thumbnails are set, and it reports taps by index. In a marking grid the buttons are checkable
 * and their checked state is the mark.
 */
#include "platform/pickers/ThumbnailGrid.h"

#include "platform/pickers/PhotoLibraryScan.h"

#include <QGridLayout>
#include <QPainter>
#include <QPainterPath>

namespace platform {

ThumbnailButton::ThumbnailButton(const QImage& thumbnail, QWidget* parent)
    : QAbstractButton(parent)
    , mThumbnail(thumbnail)
{
    // The button is fixed at `kThumbnailSide`, 72 by 72.
    setFixedSize(sizeHint());
}

QSize ThumbnailButton::sizeHint() const
{
    return { kThumbnailSide, kThumbnailSide };
}

void ThumbnailButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), QColor(40, 40, 40));
    // The image is stretched to the square whatever its own shape.
    painter.drawImage(rect(), mThumbnail);
    if (!isChecked())
        return;
    painter.fillRect(rect(), QColor(255, 255, 255, 90));
    // The badge is 20 px wide and sits 4 px from the bottom-right corner: x and y run from 48 to
    // 68 on a 72 px button.
    const QRectF badge(width() - 24, height() - 24, 20, 20);
    painter.setBrush(QColor(0, 122, 255));
    painter.setPen(QPen(Qt::white, 1.5));
    painter.drawEllipse(badge);
    QPainterPath tick;
    tick.moveTo(badge.left() + 5, badge.center().y());
    tick.lineTo(badge.left() + 9, badge.bottom() - 5);
    tick.lineTo(badge.right() - 4, badge.top() + 6);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::white, 2.2));
    painter.drawPath(tick);
}

ThumbnailGrid::ThumbnailGrid(bool marking, QWidget* parent)
    : QScrollArea(parent)
    , mMarking(marking)
    , mContent(new QWidget)
{
    // The content widget follows the viewport width, and only vertical scrolling happens.
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    setWidget(mContent);
}

void ThumbnailGrid::setThumbnails(const QList<QImage>& thumbnails)
{
    // The old layout is deleted before a new one is built on `mContent`, because a widget keeps
    // its first layout and a second one would not be installed.
    qDeleteAll(mButtons);
    mButtons.clear();
    delete mContent->layout();
    auto* layout = new QGridLayout(mContent);
    layout->setSpacing(4);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    for (int i = 0; i < thumbnails.size(); ++i) {
        auto* button = new ThumbnailButton(thumbnails.at(i), mContent);
        button->setCheckable(mMarking);
        // `tapped` fires on a plain grid too. On a marking grid the check has already toggled when
        // `clicked` arrives.
        connect(button, &QAbstractButton::clicked, this, [this, i] { emit tapped(i); });
        // Index 5 goes to row 1, column 1.
        layout->addWidget(button, i / 4, i % 4);
        mButtons.append(button);
    }
}

bool ThumbnailGrid::isMarked(int index) const
{
    // Out-of-range indexes count as unmarked.
    return index >= 0 && index < mButtons.size() && mButtons.at(index)->isChecked();
}

void ThumbnailGrid::setMarked(int index, bool marked)
{
    // A plain grid ignores this. `setChecked` emits no `clicked`, so marking from code sends no
    // `tapped`.
    if (mMarking && index >= 0 && index < mButtons.size())
        mButtons.at(index)->setChecked(marked);
}

QList<int> ThumbnailGrid::markedIndexes() const
{
    QList<int> marked;
    for (int i = 0; i < mButtons.size(); ++i) {
        if (mButtons.at(i)->isChecked())
            marked.append(i);
    }
    return marked;
}

}
