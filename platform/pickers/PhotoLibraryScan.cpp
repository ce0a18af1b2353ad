/*
 * Reads the photo library folder into albums: one for the files at its top, then one per
 * sub-folder in natural name order, each keeping only files of the asked kind that give a
 * thumbnail. A file's kind comes from its MIME type, and its square thumbnail is cached for the
 * process by file version. scanPhotoLibraryInBackground runs the scan on the thread pool and hands
 * the result to the main thread, skipping it when the context is gone. resolveLibraryPath turns a
 * library-relative path into a canonical one.
 */
#include "platform/pickers/PhotoLibraryScan.h"

#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/core/PendingWork.h"
#include "platform/media/ImageFiles.h"
#include "platform/media/PhotoLibrary.h"
#include "platform/media/VideoStillReader.h"
#include "platform/pickers/CaptureDevice.h"

#include <QCoreApplication>
#include <QDir>
#include <QHash>
#include <QFileInfo>
#include <QImageReader>
#include <QMimeDatabase>
#include <QPointer>
#include <QThreadPool>
#include <algorithm>
#include <memory>
#include <mutex>
#include <optional>

namespace platform {
namespace {

// File names in the order a person expects: runs of digits compare by their value (IMG_2 before
// IMG_10), the rest without regard to case.
bool comesBefore(const QString& a, const QString& b)
{
    // Example: IMG_010 against IMG_9 strips the leading zero, and the longer run 10 comes after 9.
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        if (a[i].isDigit() && b[j].isDigit()) {
            const qsizetype startA = i;
            const qsizetype startB = j;
            while (i < a.size() && a[i].isDigit())
                ++i;
            while (j < b.size() && b[j].isDigit())
                ++j;
            QStringView digitsA = QStringView(a).mid(startA, i - startA);
            QStringView digitsB = QStringView(b).mid(startB, j - startB);
            while (digitsA.size() > 1 && digitsA.front() == QLatin1Char('0'))
                digitsA = digitsA.mid(1);
            while (digitsB.size() > 1 && digitsB.front() == QLatin1Char('0'))
                digitsB = digitsB.mid(1);
            if (digitsA.size() != digitsB.size())
                return digitsA.size() < digitsB.size();
            if (const int order = digitsA.compare(digitsB); order != 0)
                return order < 0;
            continue;
        }
        const QChar ca = a[i].toCaseFolded();
        const QChar cb = b[j].toCaseFolded();
        if (ca != cb)
            return ca < cb;
        ++i;
        ++j;
    }
    // When one name runs out first, the shorter remainder comes first: IMG before IMG_1.
    if ((a.size() - i) != (b.size() - j))
        return (a.size() - i) < (b.size() - j);
    // Equal in value, as a01 and a1, the plain comparison still orders them, so distinct names
    // never compare equal.
    return a < b;
}

QImage squareThumbnail(const QImage& image)
{
    if (image.isNull())
        return {};
    // A centred square crop: 400 x 300 gives side 300 cut from x 50.
    const int side = std::min(image.width(), image.height());
    const QImage square = image.copy((image.width() - side) / 2, (image.height() - side) / 2, side, side);
    return square.scaled(kThumbnailSide, kThumbnailSide, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QImage photoThumbnail(const QString& path)
{
    QImageReader probe(path);
    // Files Qt has no reader for are turned away before any decoding.
    if (!probe.canRead())
        return {};
    return squareThumbnail(readImageFileFitting(path, QSize(kThumbnailSide * 4, kThumbnailSide * 4)));
}

QImage movieThumbnail(const QString& path)
{
    // One frame is wanted: a single decoding thread, converted straight to about the size shown.
    VideoStillReader reader(path, VideoStillReader::Options { 1, false, kThumbnailSide });
    if (!reader.isOpen())
        return {};
    // The first frame, at time 0, stands for the movie.
    return squareThumbnail(reader.stillAt(0.0));
}

// Thumbnails made in this run, by file and version: a file is decoded at most once per run, however
// often the pickers open, unless it changes.
class ThumbnailCache {
public:
    // Scans run on pool threads, so every access takes the mutex.
    static std::optional<QImage> find(const QString& key)
    {
        ThumbnailCache& cache = shared();
        std::lock_guard lock(cache.mMutex);
        const auto found = cache.mImages.constFind(key);
        if (found == cache.mImages.constEnd())
            return std::nullopt;
        return *found;
    }
    static void insert(const QString& key, const QImage& image)
    {
        ThumbnailCache& cache = shared();
        std::lock_guard lock(cache.mMutex);
        cache.mImages.insert(key, image);
    }

private:
    static ThumbnailCache& shared()
    {
        // A function-local static is built once, even with several threads asking.
        static ThumbnailCache cache;
        return cache;
    }
    std::mutex mMutex;
    QHash<QString, QImage> mImages;
};

QImage thumbnailFor(const QString& path, bool photo)
{
    // The key is the file's version key, so a changed file misses the cache; a null thumbnail is
    // cached too, so an unreadable file is not tried again unless it changes.
    const QString key = files::versionKey(path);
    if (const auto cached = ThumbnailCache::find(key))
        return *cached;
    const QImage thumbnail = photo ? photoThumbnail(path) : movieThumbnail(path);
    // Two scans may decode the same file at once; the later insert replaces the earlier.
    ThumbnailCache::insert(key, thumbnail);
    return thumbnail;
}

// The item for `file` when it is of `kind`; a file of neither kind, or one that cannot be read,
// is logged.
std::optional<LibraryItem> itemFor(const QFileInfo& file, MediaKind kind)
{
    const QMimeDatabase types;
    const QString type = types.mimeTypeForFile(file).name();
    const bool photo = type.startsWith(QLatin1String("image/"));
    const bool movie = type.startsWith(QLatin1String("video/"));
    if (!photo && !movie) {
        logLine(QStringLiteral("Photo library: %1 is left out: not a photo or movie (%2)").arg(logExcerpt(file.filePath()), logExcerpt(type)));
        return std::nullopt;
    }
    // A file of the other kind is skipped without a log line.
    if (photo != (kind == MediaKind::Photo))
        return std::nullopt;
    // Items carry canonical paths, the form chooseMovie expects.
    const QString path = file.canonicalFilePath();
    const QImage thumbnail = thumbnailFor(path, photo);
    if (thumbnail.isNull()) {
        logLine(QStringLiteral("Photo library: %1 is left out: it cannot be read").arg(logExcerpt(file.filePath())));
        return std::nullopt;
    }
    return LibraryItem { path, thumbnail };
}

}

QList<LibraryAlbum> scanPhotoLibrary(MediaKind kind)
{
    quietFfmpegLog();
    QList<LibraryAlbum> albums;
    const QDir library(photoLibraryPath());
    if (!library.exists()) {
        logLine(QStringLiteral("Photo library: %1 does not exist").arg(logExcerpt(library.path())));
        return albums;
    }
    const auto byName = [](const QFileInfo& a, const QFileInfo& b) { return comesBefore(a.fileName(), b.fileName()); };

    // Files at the top of the library form an album named after the library folder itself, ahead
    // of the sub-folders' albums.
    QFileInfoList folders = library.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot);
    std::sort(folders.begin(), folders.end(), byName);
    // The library folder itself comes first, its album named after the folder.
    folders.prepend(QFileInfo(library.absolutePath()));
    for (const QFileInfo& folder : folders) {
        // Only files are read; a sub-folder's own sub-folders are not descended into.
        QFileInfoList files = QDir(folder.filePath()).entryInfoList(QDir::Files);
        std::sort(files.begin(), files.end(), byName);
        LibraryAlbum album { folder.fileName(), {} };
        for (const QFileInfo& file : files) {
            if (auto item = itemFor(file, kind))
                album.items.append(std::move(*item));
        }
        // An album with no usable items is left out.
        if (!album.items.isEmpty())
            albums.append(std::move(album));
    }
    return albums;
}

void scanPhotoLibraryInBackground(MediaKind kind, QObject* context, std::function<void(QList<LibraryAlbum>)> done)
{
    // The pending work stays open until the result has been handed over on the main thread.
    auto pending = std::make_shared<PendingWork::Scope>();
    QPointer<QObject> guard(context);
    QThreadPool::globalInstance()->start([kind, guard, done = std::move(done), pending]() mutable {
        QList<LibraryAlbum> albums = scanPhotoLibrary(kind);
        QMetaObject::invokeMethod(QCoreApplication::instance(),
            [guard, done = std::move(done), albums = std::move(albums), pending = std::move(pending)]() mutable {
                if (guard)
                    done(std::move(albums));
                // Released only after done has run, or been skipped because the context is gone.
                pending.reset();
            },
            Qt::QueuedConnection);
    });
}

QString resolveLibraryPath(const QString& path)
{
    // A relative path is taken from the library folder; canonicalFilePath is empty when the file
    // does not exist.
    const QFileInfo file(QDir(photoLibraryPath()).filePath(path));
    return file.canonicalFilePath();
}

}
