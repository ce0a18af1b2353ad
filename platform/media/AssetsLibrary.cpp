/*
 * Saves images and movies to the album on a pool thread and reports back on the main thread. Each
 * public method captures its input by value into a work function. runInBackground runs that
 * function on the global QThreadPool and posts the outcome through runOnMain, where the completion
 * is called. storeImage and storeMovie pick the extension and hand writeNewAlbumFile a callback
 * that writes the bytes.
 */
#include "platform/media/AssetsLibrary.h"

#include "platform/core/Files.h"
#include "platform/core/MainThread.h"
#include "platform/core/PendingWork.h"
#include "platform/media/AlbumFileWriter.h"

#include <QFile>
#include <QFileInfo>
#include <QThreadPool>
#include <memory>

namespace platform {
namespace {

using Outcome = AlbumFileOutcome;

// The extension that names the image type of `data`, or nothing when it is none of ours.
QString imageExtension(const QByteArray& data)
{
    // Only these leading signatures are accepted. Anything else, an empty array included, gives no
    // extension, so storeImage refuses before touching the album.
    if (data.startsWith("GIF87a") || data.startsWith("GIF89a"))
        return QStringLiteral("GIF");
    if (data.startsWith("\xFF\xD8\xFF"))
        return QStringLiteral("JPG");
    if (data.startsWith("\x89PNG\r\n\x1A\n"))
        return QStringLiteral("PNG");
    return {};
}

Outcome storeImage(const QByteArray& data)
{
    const QString extension = imageExtension(data);
    if (extension.isEmpty())
        return { {}, QStringLiteral("The data is not a GIF, JPEG or PNG image.") };
    return writeNewAlbumFile(extension, [&data](QIODevice& file) { return files::writeAll(file, data); });
}

Outcome storeMovie(const QUrl& source)
{
    if (!source.isLocalFile())
        return { {}, QStringLiteral("The movie %1 is not a local file.").arg(source.toDisplayString()) };
    QFile input(source.toLocalFile());
    if (!input.open(QIODevice::ReadOnly))
        return { {}, QStringLiteral("The movie %1 cannot be read: %2").arg(input.fileName(), input.errorString()) };
    // "clip.mp4" gives "MP4"; a name without a suffix gets "MOV".
    QString extension = QFileInfo(input.fileName()).suffix().toUpper();
    if (extension.isEmpty())
        extension = QStringLiteral("MOV");
    return writeNewAlbumFile(extension, [&input](QIODevice& output) {
        // Copies in 1 MiB chunks so a long movie is never held in memory whole. An empty chunk
        // before the end means a read failed, and returning false leaves no album file.
        while (!input.atEnd()) {
            const QByteArray chunk = input.read(1 << 20);
            if (chunk.isEmpty() || !files::writeAll(output, chunk))
                return false;
        }
        return true;
    });
}

void runInBackground(std::function<Outcome()> work, AssetsLibrary::Completion completion)
{
    // Shared by both lambdas and finally moved into the main-thread one, so the scope ends only
    // when that lambda, having run the completion, is destroyed.
    auto pending = std::make_shared<PendingWork::Scope>();
    QThreadPool::globalInstance()->start([work = std::move(work), completion = std::move(completion), pending]() mutable {
        const Outcome outcome = work();
        // The outcome is copied in because the worker's local is gone once this lambda has been
        // queued.
        runOnMain([outcome, completion = std::move(completion), pending = std::move(pending)]() {
            // A null completion is allowed: the file is still stored, and no one is told.
            if (completion)
                completion(outcome.url, outcome.error);
        });
    });
}

}

void AssetsLibrary::writeImageDataToSavedPhotosAlbum(const QByteArray& data, Completion completion) const
{
    runInBackground([data] { return storeImage(data); }, std::move(completion));
}

void AssetsLibrary::writeVideoAtPathToSavedPhotosAlbum(const QUrl& videoPathURL, Completion completion) const
{
    runInBackground([videoPathURL] { return storeMovie(videoPathURL); }, std::move(completion));
}

}
