#include "platform/media/AssetsLibrary.h"

#include "platform/core/MainThread.h"
#include "platform/core/PendingWork.h"
#include "platform/media/PhotoLibrary.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThreadPool>
#include <memory>
#include <unistd.h>

namespace platform {
namespace {

struct Outcome {
    QUrl url;
    QString error;
};

// The extension that names the image type of `data`, or nothing when it is none of ours.
QString imageExtension(const QByteArray& data)
{
    if (data.startsWith("GIF87a") || data.startsWith("GIF89a"))
        return QStringLiteral("GIF");
    if (data.startsWith("\xFF\xD8\xFF"))
        return QStringLiteral("JPG");
    if (data.startsWith("\x89PNG\r\n\x1A\n"))
        return QStringLiteral("PNG");
    return {};
}

int highestNumberInUse(const QDir& album)
{
    static const QRegularExpression pattern(QStringLiteral("^IMG_(\\d+)\\."));
    int highest = 0;
    for (const QString& name : album.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        const QRegularExpressionMatch match = pattern.match(name);
        if (match.hasMatch())
            highest = std::max(highest, match.captured(1).toInt());
    }
    return highest;
}

// Creates a new, empty file in the album under the next free name. The name is claimed by an
// exclusive create, so two writers never share one and no file is ever replaced.
bool claimNewFile(QFile* file, const QString& extension, QString* error)
{
    const QString albumPath = savedPhotosAlbumPath();
    if (!QDir().mkpath(albumPath)) {
        *error = QStringLiteral("The album folder %1 cannot be made.").arg(albumPath);
        return false;
    }
    const QDir album(albumPath);
    int number = highestNumberInUse(album) + 1;
    for (int attempt = 0; attempt < 1000; ++attempt, ++number) {
        const QString name = QStringLiteral("IMG_%1.%2").arg(number, 4, 10, QLatin1Char('0')).arg(extension);
        file->setFileName(album.filePath(name));
        if (file->open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return true;
        if (!QFileInfo::exists(file->fileName())) {
            *error = QStringLiteral("The album file %1 cannot be written: %2").arg(file->fileName(), file->errorString());
            return false;
        }
    }
    *error = QStringLiteral("No free file name is left in the album %1.").arg(albumPath);
    return false;
}

// Finishes a claimed file: flushed to disk, or removed again when anything failed.
Outcome finish(QFile* file, bool written)
{
    if (written && file->flush() && file->handle() >= 0 && ::fdatasync(file->handle()) == 0) {
        file->close();
        return { QUrl::fromLocalFile(file->fileName()), {} };
    }
    const QString error = QStringLiteral("The album file %1 cannot be written: %2").arg(file->fileName(), file->errorString());
    file->close();
    file->remove();
    return { {}, error };
}

Outcome storeImage(const QByteArray& data)
{
    const QString extension = imageExtension(data);
    if (extension.isEmpty())
        return { {}, QStringLiteral("The data is not a GIF, JPEG or PNG image.") };
    QFile file;
    QString error;
    if (!claimNewFile(&file, extension, &error))
        return { {}, error };
    return finish(&file, file.write(data) == data.size());
}

Outcome storeMovie(const QUrl& source)
{
    if (!source.isLocalFile())
        return { {}, QStringLiteral("The movie %1 is not a local file.").arg(source.toDisplayString()) };
    QFile input(source.toLocalFile());
    if (!input.open(QIODevice::ReadOnly))
        return { {}, QStringLiteral("The movie %1 cannot be read: %2").arg(input.fileName(), input.errorString()) };
    QString extension = QFileInfo(input.fileName()).suffix().toUpper();
    if (extension.isEmpty())
        extension = QStringLiteral("MOV");
    QFile output;
    QString error;
    if (!claimNewFile(&output, extension, &error))
        return { {}, error };
    bool written = true;
    while (written && !input.atEnd()) {
        const QByteArray chunk = input.read(1 << 20);
        written = !chunk.isEmpty() && output.write(chunk) == chunk.size();
    }
    return finish(&output, written);
}

void runInBackground(std::function<Outcome()> work, AssetsLibrary::Completion completion)
{
    auto pending = std::make_shared<PendingWork::Scope>();
    QThreadPool::globalInstance()->start([work = std::move(work), completion = std::move(completion), pending]() mutable {
        const Outcome outcome = work();
        runOnMain([outcome, completion = std::move(completion), pending = std::move(pending)]() {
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
