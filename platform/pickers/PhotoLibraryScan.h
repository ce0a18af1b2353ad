#pragma once

#include <QImage>
#include <QList>
#include <QString>
#include <functional>

class QObject;

namespace platform {

enum class MediaKind { Photo, Movie };

struct LibraryItem {
    QString path;  // canonical
    QImage thumbnail;
};

struct LibraryAlbum {
    QString name;
    QList<LibraryItem> items;  // the album's order: file names, numbers compared by value
};

// The photo library's albums with their photos or movies: first the files at the top of the
// library, as an album named after the library folder, then each sub-folder, by name. A file is
// a photo or a movie by its type (name and content); one that is neither, or cannot be read, is
// left out with a log line. Albums with nothing of the kind are left out. A missing library gives
// no albums. Slow: reads every file of that kind.
QList<LibraryAlbum> scanPhotoLibrary(MediaKind kind);

// Scans on a worker thread and hands the albums to `done` on the main thread, unless `context`
// is gone by then. The scan counts as pending work until `done` has run.
void scanPhotoLibraryInBackground(MediaKind kind, QObject* context, std::function<void(QList<LibraryAlbum>)> done);

// The canonical path of a library file named by an absolute path or one relative to the library.
QString resolveLibraryPath(const QString& path);

constexpr int kThumbnailSide = 72;

}
