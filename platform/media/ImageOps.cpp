/*
 * Crops and scales QImages; a crop brings each edge of the fractional rectangle to a pixel
 * boundary before cutting.
 */
#include "platform/media/ImageOps.h"

#include <cmath>

namespace platform {
namespace {

int nearestPixel(double edge)
{
    // Halves always go up, negatives included: -0.5 gives 0, 2.5 gives 3.
    return int(std::floor(edge + 0.5));
}

}

QImage cropImage(const QImage& image, const QRectF& rect)
{
    if (image.isNull() || !rect.isValid())
        return {};
    const int left = nearestPixel(rect.left());
    const int top = nearestPixel(rect.top());
    // QRect corners are inclusive, hence the minus one. For example, 0.4 to 10.6 becomes pixels 0
    // to 10, 11 wide.
    const QRect whole(QPoint(left, top), QPoint(nearestPixel(rect.right()) - 1, nearestPixel(rect.bottom()) - 1));
    const QRect kept = whole.intersected(image.rect());
    if (kept.isEmpty())
        return {};
    return image.copy(kept);
}

QImage scaleImage(const QImage& image, const QSize& size)
{
    if (image.isNull() || size.isEmpty())
        return {};
    return image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

}
