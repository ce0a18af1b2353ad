/*
 * Holds the last fetched ad, draws it stretched over the widget and opens its address on a left
 * click that ends inside.
 */
#include "platform/ads/AdSurface.h"

#include "platform/ui/Application.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

namespace platform {

AdSurface::AdSurface(QWidget* parent)
    : QWidget(parent)
{
}

void AdSurface::requestAd(const QUrl& endpoint, Answer answer)
{
    // If the banner is deleted before the fetch answers, neither the ad nor `answer` is touched.
    const QPointer<AdSurface> self(this);
    fetchAd(endpoint, [self, answer](const std::optional<AdContent>& ad, const QString& error) {
        if (!self)
            return;
        // A failed fetch leaves any earlier ad showing.
        if (ad) {
            self->mAd = ad;
            self->setCursor(Qt::PointingHandCursor);
            self->update();
        }
        answer(ad.has_value(), error);
    });
}

void AdSurface::paintEvent(QPaintEvent*)
{
    if (!mAd)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(rect(), mAd->image);
}

void AdSurface::mousePressEvent(QMouseEvent* event)
{
    // Accepting the press only when there is an ad makes Qt send the release here; without one,
    // the press goes on to the parent.
    event->setAccepted(mAd.has_value());
}

void AdSurface::mouseReleaseEvent(QMouseEvent* event)
{
    if (mAd && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Application::shared()->openURL(mAd->clickURL);
}

}
