#include "platform/core/Files.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace platform::files {

bool exists(const QString& path)
{
    return QFileInfo::exists(path);
}

bool remove(const QString& path)
{
    return QFile::remove(path);
}

std::optional<qint64> size(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return std::nullopt;
    return info.size();
}

std::optional<QByteArray> readAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

bool writeAtomically(const QString& path, const QByteArray& data)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(data) != data.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool copy(const QString& from, const QString& to)
{
    return QFile::copy(from, to);
}

}
