#pragma once

#include <QString>

namespace platform {

// Writes the part of the movie at `source` shown from `startSeconds` to `endSeconds` into a new
// movie at `destination` (video only). The picture shown at the start becomes the first one.
// False and a sentence in `error` when nothing could be written.
bool trimMovie(const QString& source, double startSeconds, double endSeconds, const QString& destination,
    QString* error);

}
