#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QJsonObject>
#include <QString>
#include <optional>

// Small file helpers with the platform's semantics: nothing throws, results say what happened.
namespace platform::files {

bool exists(const QString& path);
// True when something other than a regular file (a FIFO, a device, a folder) is at `path`, links
// followed: opening it to read could wait for ever, and what it gives is no stored file.
bool isNotRegularFile(const QString& path);
bool remove(const QString& path);
// Size in bytes, or nothing when no file is there.
std::optional<qint64> size(const QString& path);
// The whole file, or nothing when it cannot be read.
std::optional<QByteArray> readAll(const QString& path);
// The JSON object a file holds. Nothing when the file cannot be read, or when it holds no JSON
// object; then `problem` (when given) says why, and stays empty for a file that is not there.
std::optional<QJsonObject> readJsonObject(const QString& path, QString* problem = nullptr);
// Writes all of `data`. A short write is followed by another, so that a full disk ends in the
// device's own error ("No space left on device") rather than a short count with no error set.
bool writeAll(QIODevice& device, const QByteArray& data);
// Writes to a temporary file in the same folder, flushes and renames: the old file stays whole
// when anything fails, and `error` (when given) says why.
bool writeAtomically(const QString& path, const QByteArray& data, QString* error = nullptr);
// The same without waiting for the disk to hold the data, for working files that the program
// makes again: a crash may leave the file torn, never half-written by a failed write. On failure
// `error` (when given) says why.
bool writeReplacing(const QString& path, const QByteArray& data, QString* error = nullptr);
// Moves a damaged file out of the way, to "<path>.damaged" or, when an earlier damaged file holds
// that name, "<path>.damaged-2" and on, so that none is ever overwritten. `newPath` gets the name;
// false when the file cannot be moved.
bool setAside(const QString& path, QString* newPath);
// Copies a file; refuses to overwrite an existing destination, which then stays unchanged. On
// failure `error` (when given) says why.
bool copy(const QString& from, const QString& to, QString* error = nullptr);
// Names one version of a file: its absolute path, size and modification time. Empty when it is not
// a file.
QString versionKey(const QString& path);

}
