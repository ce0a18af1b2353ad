#pragma once

#include <QByteArray>
#include <QImage>
#include <optional>

namespace platform {

// The image encoded as a baseline JPEG by libjpeg-turbo. `quality` runs from 0 to 1; 1.0 is
// libjpeg's quality 100, and each hundredth is one step of libjpeg's scale (at least 1). Any alpha
// is dropped. Nothing for a null image or when encoding fails.
std::optional<QByteArray> jpegRepresentation(const QImage& image, double quality);

}
