/*
 * A spinner widget: a timer turns the angle 30 degrees every 80 ms and repaints, and paintEvent
 * draws the spinner at that angle. Starting and stopping also show and hide the widget.
 */
#include "platform/ui/ActivityIndicatorView.h"

#include "platform/ui/SpinnerPainter.h"

#include <QPainter>
#include <algorithm>

namespace platform {

namespace {
constexpr int kStepMs = 80;
}

ActivityIndicatorView::ActivityIndicatorView(QWidget* parent)
    : QWidget(parent)
{
    // Clicks pass through to whatever lies beneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    resize(37, 37);
    hide();
    connect(&mTimer, &QTimer::timeout, this, [this] {
        // Twelve steps make a full turn, about 0.96 s.
        mAngle = (mAngle + 30) % 360;
        update();
    });
}

void ActivityIndicatorView::startAnimating()
{
    show();
    mTimer.start(kStepMs);
}

void ActivityIndicatorView::stopAnimating()
{
    mTimer.stop();
    hide();
}

void ActivityIndicatorView::setCenter(const QPoint& centre)
{
    move(centre - QPoint(width() / 2, height() / 2));
}

void ActivityIndicatorView::setColor(const QColor& color)
{
    mColor = color;
    update();
}

void ActivityIndicatorView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintSpinner(painter, QRectF(rect()).center(), std::min(width(), height()) / 2.0, mAngle, mColor);
}

}
