/*
 * File helpers that report failure through empty optionals, false and an optional error string
 * rather than exceptions. There are two ways to write: writeAtomically goes through QSaveFile, and
 * writeReplacing writes a .part file next to the target and renames it over the target. setAside
 * moves a file out of the way under a free .damaged name. versionKey gives a string that changes
 * when a file's path, size or modification time changes.
 */
#include "platform/core/Files.h"

#include <QFile>
#include <QDateTime>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSaveFile>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace platform::files {

bool exists(const QString& path)
{
    return QFileInfo::exists(path);
}

bool isNotRegularFile(const QString& path)
{
    const QFileInfo info(path);
    // True only for something that exists and is not a regular file, such as a folder; a missing
    // path gives false.
    return info.exists() && !info.isFile();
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

std::optional<QJsonObject> readJsonObject(const QString& path, QString* problem)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // A missing file leaves problem untouched, so callers can tell a missing file from one
        // that cannot be opened.
        if (problem && file.exists())
            *problem = file.errorString();
        return std::nullopt;
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    // Valid JSON whose top level is an array or a plain value is refused as well.
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        if (problem)
            *problem = error.error != QJsonParseError::NoError ? error.errorString() : QStringLiteral("not a JSON object");
        return std::nullopt;
    }
    return document.object();
}

bool writeAll(QIODevice& device, const QByteArray& data)
{
    for (qsizetype done = 0; done < data.size();) {
        const qint64 written = device.write(data.constData() + done, data.size() - done);
        // A write of zero bytes counts as failure; otherwise the loop could spin without ever
        // finishing.
        if (written <= 0)
            return false;
        done += qsizetype(written);
    }
    return true;
}

bool writeAtomically(const QString& path, const QByteArray& data, QString* error)
{
    QSaveFile file(path);
    auto fail = [&file, error] {
        if (error)
            *error = file.errorString();
        return false;
    };
    if (!file.open(QIODevice::WriteOnly))
        return fail();
    if (!writeAll(file, data)) {
        // The error text is recorded first; cancelWriting then stops commit from replacing the
        // target.
        fail();
        file.cancelWriting();
        return false;
    }
    // commit moves the written data into place at path; if it fails, its error is recorded and the
    // result is false.
    return file.commit() || fail();
}

bool writeReplacing(const QString& path, const QByteArray& data, QString* error)
{
    // The .part file sits in the same folder as the target, so the final rename stays within one
    // file system.
    QFile file(path + QStringLiteral(".part"));
    auto fail = [&file, error](const QString& why) {
        if (error)
            *error = why;
        // Every failure path removes the .part file, including a failed rename.
        file.remove();
        return false;
    };
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return fail(file.errorString());
    const bool written = writeAll(file, data) && file.flush();
    // The error is read before close, while it still describes the failed write or flush.
    const QString writeError = file.errorString();
    file.close();
    if (!written)
        return fail(writeError);
    // On POSIX, rename replaces an existing target in one step; errno gives the reason when it
    // fails.
    if (std::rename(QFile::encodeName(file.fileName()).constData(), QFile::encodeName(path).constData()) != 0)
        return fail(QString::fromLocal8Bit(std::strerror(errno)));
    return true;
}

bool setAside(const QString& path, QString* newPath)
{
    for (int n = 1; n < 1000; ++n) {
        // The candidates run path.damaged, path.damaged-2, path.damaged-3 and so on up to -999,
        // and the first free name is used.
        const QString candidate = path + QStringLiteral(".damaged") + (n == 1 ? QString() : QStringLiteral("-%1").arg(n));
        if (QFileInfo::exists(candidate))
            continue;
        *newPath = candidate;
        // newPath is filled in before the rename, so it is set even when the rename then fails.
        return QFile::rename(path, candidate);
    }
    return false;
}

bool copy(const QString& from, const QString& to, QString* error)
{
    QFile source(from);
    // QFile::copy does not overwrite an existing target; it fails instead, and the error comes
    // from source.
    if (source.copy(to))
        return true;
    if (error)
        *error = source.errorString();
    return false;
}

QString versionKey(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return {};
    // Size and modification time in milliseconds are part of the key, so a change to either gives
    // a different key.
    return QStringLiteral("%1\n%2\n%3").arg(info.absoluteFilePath()).arg(info.size()).arg(info.lastModified().toMSecsSinceEpoch());
}

}
