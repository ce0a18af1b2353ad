#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <functional>

namespace platform {

// Writes photos and movies into the Saved Photos album (see PhotoLibrary.h), each as a new file
// that never replaces another: IMG_0001.GIF, IMG_0002.MP4 and so on; a file is whole or absent
// (see AlbumFileWriter.h). The write runs on a worker
// thread; the completion then runs on the main thread, and the work counts as pending until it has.
class AssetsLibrary {
public:
    // The new asset's file URL and an empty error, or an empty URL and a sentence saying what failed.
    using Completion = std::function<void(const QUrl& assetURL, const QString& error)>;

    // Stores the bytes as they are, with nothing added. They must hold a GIF, JPEG or PNG image,
    // which also gives the file's extension.
    void writeImageDataToSavedPhotosAlbum(const QByteArray& data, Completion completion) const;
    // Stores a copy of the movie file at `videoPathURL` (a file URL), keeping its extension.
    void writeVideoAtPathToSavedPhotosAlbum(const QUrl& videoPathURL, Completion completion) const;
};

}
