/*
 * Gathers a form's text fields and file parts and turns them into one of two bodies: a
 * percent-encoded string, or a curl MIME tree bound to a given easy handle. File parts only record
 * their path, and the file is first checked and opened when toMime runs. When a ready-made encoded
 * body was set, it stands in for the text fields in the URL-encoded form.
 */
#include "platform/net/HttpForm.h"

#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QUrl>

#include <functional>

namespace platform {

void HttpForm::addField(const QString& key, const QString& value)
{
    mFields.append({key, value});
}

void HttpForm::addData(const QByteArray& data, const QString& fileName, const QString& contentType,
                       const QString& key)
{
    // The bytes are held in the part itself, unlike addFile, which stores only a path.
    mParts.append({key, std::nullopt, data, fileName.isEmpty() ? QStringLiteral("file") : fileName,
                   contentType.isEmpty() ? QStringLiteral("application/octet-stream") : contentType});
}

void HttpForm::addFile(const QString& path, const QString& fileName, const QString& contentType,
                       const QString& key)
{
    // The content type is guessed from the name's extension alone; the file is not opened here.
    // For example, a path ending "photo.jpg" with no file name given yields "photo.jpg" and
    // "image/jpeg".
    const QString name = fileName.isEmpty() ? QFileInfo(path).fileName() : fileName;
    mParts.append({key, path, QByteArray(), name,
                   contentType.isEmpty()
                       ? QMimeDatabase().mimeTypeForFile(name, QMimeDatabase::MatchExtension).name()
                       : contentType});
}

// For a URL-encoded body this is its exact length; for multipart it sums the UTF-8 sizes of field
// keys and values plus each part's data or current file size, leaving out part keys, file names
// and boundaries.
qint64 HttpForm::sizeEstimate() const
{
    if (!isMultipart())
        return urlEncoded().size();
    qint64 size = 0;
    for (const Field& field : mFields)
        size += field.key.toUtf8().size() + field.value.toUtf8().size();
    for (const Part& part : mParts)
        size += part.filePath ? QFileInfo(*part.filePath).size() : part.data.size();
    return size;
}

QByteArray HttpForm::urlEncoded() const
{
    // A set encoded body wins outright; the text fields are then ignored.
    if (mEncodedBody)
        return *mEncodedBody;
    QByteArrayList pairs;
    // For example, fields ("a", "x y") and ("b", "1&2") give "a=x%20y&b=1%262"; a form with no
    // fields gives an empty array.
    for (const Field& field : mFields)
        pairs.append(QUrl::toPercentEncoding(field.key) + '=' + QUrl::toPercentEncoding(field.value));
    return pairs.join('&');
}

namespace {

// Each part is named by its key in UTF-8, then fill sets its content; any failure returns false,
// and the half-made part stays in mime and is freed with it.
bool addPart(curl_mime* mime, const QString& key, const std::function<CURLcode(curl_mimepart*)>& fill)
{
    curl_mimepart* part = curl_mime_addpart(mime);
    return part && curl_mime_name(part, key.toUtf8().constData()) == CURLE_OK && fill(part) == CURLE_OK;
}

}

curl::Mime HttpForm::toMime(CURL* easy, QString* error) const
{
    // The MIME tree is tied to this easy handle, so it can only be posted with that same handle.
    curl::Mime mime(curl_mime_init(easy));
    if (!mime) {
        *error = QStringLiteral("The form could not be built.");
        return nullptr;
    }
    for (const Field& field : mFields) {
        // curl_mime_data copies the bytes, so value only has to live until that call returns.
        const QByteArray value = field.value.toUtf8();
        if (!addPart(mime.get(), field.key, [&](curl_mimepart* part) {
                return curl_mime_data(part, value.constData(), size_t(value.size()));
            })) {
            *error = QStringLiteral("The form could not be built.");
            return nullptr;
        }
    }
    for (const Part& filePart : mParts) {
        // The file is checked before a part is added for it, so an unreadable path fails with its
        // own message rather than a generic one.
        if (filePart.filePath) {
            // An empty path names no file: it fails here rather than going out as an empty part.
            const QFileInfo info(*filePart.filePath);
            if (filePart.filePath->isEmpty() || !info.isFile() || !info.isReadable()) {
                *error = QStringLiteral("The file %1 cannot be read.").arg(*filePart.filePath);
                return nullptr;
            }
        }
        const bool built = addPart(mime.get(), filePart.key, [&](curl_mimepart* part) {
            // curl_mime_filedata makes curl read the file itself while sending; the explicit file
            // name set next replaces the one curl would take from the path.
            CURLcode code = !filePart.filePath
                ? curl_mime_data(part, filePart.data.constData(), size_t(filePart.data.size()))
                : curl_mime_filedata(part, QFile::encodeName(*filePart.filePath).constData());
            if (code == CURLE_OK)
                code = curl_mime_filename(part, filePart.fileName.toUtf8().constData());
            if (code == CURLE_OK)
                code = curl_mime_type(part, filePart.contentType.toUtf8().constData());
            return code;
        });
        // Data parts fail only on curl errors, so they get the generic message, while a failing
        // file part is reported by its path.
        if (!built) {
            *error = !filePart.filePath ? QStringLiteral("The form could not be built.")
                                        : QStringLiteral("The file %1 cannot be read.").arg(*filePart.filePath);
            return nullptr;
        }
    }
    return mime;
}

}
