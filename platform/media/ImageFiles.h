#pragma once

#include <QImage>
#include <QSize>
#include <QString>

namespace platform {

// The image in the file at `path`, turned upright by its EXIF orientation, as 8-bit RGB: RGB32, or
// ARGB32 when it has transparency (CMYK and 16-bit images are converted). Null when unreadable.
QImage readImageFile(const QString& path);

// The same image decoded straight to a size that fits within `bounds` (upright, aspect ratio
// kept, never enlarged), so that a very large photo never needs its full size in memory.
QImage readImageFileFitting(const QString& path, const QSize& bounds);

}
