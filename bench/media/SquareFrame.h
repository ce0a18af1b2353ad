#pragma once

#include "platform/media/ImageOps.h"

#include <QImage>
#include <QRectF>

namespace bench {

// Cut a quarter of the long side in and scaled to 320x320: done on the decoding workers.
inline QImage squareFrame(const QImage& image)
{
    const float width = float(image.width());
    const float height = float(image.height());
    QRectF square(0, 0, height, height);
    if (width > height)
        square = QRectF(width * 0.25f, 0, height, height);
    else if (width < height)
        square = QRectF(0, height * 0.25f, width, width);
    return platform::scaleImage(platform::cropImage(image, square), QSize(320, 320));
}

}
