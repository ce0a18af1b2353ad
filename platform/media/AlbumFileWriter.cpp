#include "platform/media/AlbumFileWriter.h"

#include "platform/media/PhotoLibrary.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <unistd.h>

namespace platform {
namespace {

// A name whose number does not fit 64 bits cannot be counted past, and needs not be: no number
// that follows the highest counted one can give it.
qint64 highestNumberInUse(const QDir& album)
{
    static const QRegularExpression pattern(QStringLiteral("^IMG_(\\d+)\\."));
    qint64 highest = 0;
    for (const QString& name : album.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        const QRegularExpressionMatch match = pattern.match(name);
        bool counted = false;
        const qint64 number = match.hasMatch() ? match.captured(1).toLongLong(&counted) : 0;
        if (counted)
            highest = std::max(highest, number);
    }
    return highest;
}

// Moves `from` to `to` unless something is at `to` already; errno says why not.
bool moveIntoPlaceExclusively(const QByteArray& from, const QByteArray& to)
{
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system without an exclusive rename: a hard link claims the name just as exclusively.
    if (::link(from.constData(), to.constData()) != 0)
        return false;
    ::unlink(from.constData());
    return true;
}

QString cannotWrite(const QString& path, const QString& why)
{
    return QStringLiteral("The album file %1 cannot be written: %2").arg(path, why);
}

}

AlbumFileOutcome writeNewAlbumFile(const QString& extension, const std::function<bool(QIODevice&)>& writeContents)
{
    const QString albumPath = savedPhotosAlbumPath();
    if (!QDir().mkpath(albumPath))
        return { {}, QStringLiteral("The album folder %1 cannot be made.").arg(albumPath) };
    const QDir album(albumPath);

    QTemporaryFile part(album.filePath(QStringLiteral(".IMG-XXXXXX.part")));
    if (!part.open())
        return { {}, cannotWrite(part.fileTemplate(), part.errorString()) };
    part.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    if (!writeContents(part) || !part.flush() || ::fdatasync(part.handle()) != 0)
        return { {}, cannotWrite(part.fileName(), part.error() == QFileDevice::NoError ? QString::fromLocal8Bit(std::strerror(errno)) : part.errorString()) };

    const QByteArray partPath = QFile::encodeName(part.fileName());
    const qint64 highest = highestNumberInUse(album);
    // Numbers only grow: past the last one there is no new name, however many are free below.
    const qint64 numbersLeft = std::numeric_limits<qint64>::max() - highest;
    for (qint64 step = 1; step <= std::min<qint64>(numbersLeft, 1000); ++step) {
        const qint64 number = highest + step;
        const QString path = album.filePath(QStringLiteral("IMG_%1.%2").arg(number, 4, 10, QLatin1Char('0')).arg(extension));
        if (moveIntoPlaceExclusively(partPath, QFile::encodeName(path))) {
            part.setAutoRemove(false);
            return { QUrl::fromLocalFile(path), {} };
        }
        if (errno != EEXIST)
            return { {}, cannotWrite(path, QString::fromLocal8Bit(std::strerror(errno))) };
    }
    return { {}, QStringLiteral("No free file name is left in the album %1.").arg(albumPath) };
}

}
