#pragma once

#include "platform/net/CurlHandles.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace platform {

enum class HttpPostFormat {
    UrlEncoded, // application/x-www-form-urlencoded, as long as the form holds text fields only
    Multipart,  // multipart/form-data even for text fields alone
};

// The body of a form request: text fields and file parts, each kept in the order added.
// Text fields alone go out URL-encoded (unless the format says multipart); any file part makes it
// multipart/form-data with all text fields first and the file parts after them.
class HttpForm {
public:
    struct Field {
        QString key;
        QString value;
    };
    struct Part {
        QString key;
        std::optional<QString> filePath; // read when the request is sent; none for a part made from data
        QByteArray data;
        QString fileName;
        QString contentType;
    };

    void addField(const QString& key, const QString& value);
    // An empty file name goes out as "file", an empty content type as "application/octet-stream".
    void addData(const QByteArray& data, const QString& fileName, const QString& contentType, const QString& key);
    // An empty file name is the path's own; an empty content type is guessed from the file name.
    void addFile(const QString& path, const QString& fileName, const QString& contentType, const QString& key);
    void setPostFormat(HttpPostFormat format) { mFormat = format; }
    // A body text that is already form-encoded; it goes out as it is, in place of the text fields.
    void setEncodedBody(const QByteArray& body) { mEncodedBody = body; }

    const QList<Field>& fields() const { return mFields; }
    const QList<Part>& parts() const { return mParts; }
    bool isEmpty() const { return mFields.isEmpty() && mParts.isEmpty() && !mEncodedBody; }
    bool isMultipart() const { return !isEmpty() && (!mParts.isEmpty() || mFormat == HttpPostFormat::Multipart); }

    // About how many bytes the body holds (multipart framing aside), files counted at their size now.
    qint64 sizeEstimate() const;

    // key=value pairs, percent-encoded in UTF-8, joined by "&".
    QByteArray urlEncoded() const;
    // The multipart body for `easy`; null with `error` set when a file part cannot be read.
    curl::Mime toMime(CURL* easy, QString* error) const;

private:
    QList<Field> mFields;
    QList<Part> mParts;
    HttpPostFormat mFormat = HttpPostFormat::UrlEncoded;
    std::optional<QByteArray> mEncodedBody;
};

}
