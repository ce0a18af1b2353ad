#pragma once

#include <QImage>
#include <QRectF>
#include <QSize>

namespace platform {

// The pixels of `image` inside `rect`. Each edge is brought to the nearest whole pixel (a half
// goes up), so a square with fractional corners stays a square; the result is then cut to the
// image. Null when nothing of the image is left, or for a null image.
QImage cropImage(const QImage& image, const QRectF& rect);

// `image` redrawn into exactly `size` pixels with a high-quality filter; a different shape is
// stretched. Null for a null image or an empty size.
QImage scaleImage(const QImage& image, const QSize& size);

}
