/*
 * Reads image files with QImageReader, with auto-transform on so the EXIF orientation is applied.
 * The result is converted to ARGB32 or RGB32 depending on whether it has alpha. The fitting
 * variant first asks for the stored size and sets a scaled size, so decoding itself shrinks the
 * picture.
 */
#include "platform/media/ImageFiles.h"

#include <QImageReader>

namespace platform {
namespace {

QImage toEightBitRgb(QImage image)
{
    if (image.isNull())
        return image;
    const QImage::Format wanted = image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32;
    // An image already in the wanted format is returned as it is, with no conversion.
    if (image.format() == wanted)
        return image;
    return image.convertToFormat(wanted);
}

bool swapsSides(QImageIOHandler::Transformations transformation)
{
    // Qt's Rotate270 and the transposing mirror combinations also contain this bit, so each of
    // them swaps width and height.
    return transformation & QImageIOHandler::TransformationRotate90;
}

}

QImage readImageFile(const QString& path)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    return toEightBitRgb(reader.read());
}

QImage readImageFileFitting(const QString& path, const QSize& bounds)
{
    if (bounds.isEmpty())
        return {};
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize stored = reader.size();
    // When the reader cannot tell the size, the image is decoded full size, without scaling.
    if (stored.isValid()) {
        // The reader scales before it turns the image upright: fit the stored sides accordingly.
        const QSize storedBounds = swapsSides(reader.transformation()) ? bounds.transposed() : bounds;
        if (stored.width() > storedBounds.width() || stored.height() > storedBounds.height())
            reader.setScaledSize(stored.scaled(storedBounds, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    }
    return toEightBitRgb(reader.read());
}

}
