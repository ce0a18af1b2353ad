#pragma once

#include <QByteArray>
#include <QImage>
#include <QMap>
#include <QString>
#include <QUrl>

namespace platform {

enum class ShareType { Undefined, Link, Text, Image, File };

// What a sharer is asked to share: a link, a text, a picture or a file, with a title, a text and
// values of the sharer's own under string keys. A value type; the file's bytes are shared, not
// copied, between copies.
class ShareItem {
public:
    static ShareItem file(const QByteArray& data, const QString& fileName, const QString& mimeType, const QString& title);

    ShareType shareType() const { return mShareType; }
    void setShareType(ShareType type) { mShareType = type; }

    QUrl url() const { return mUrl; }
    void setUrl(const QUrl& url) { mUrl = url; }
    QImage image() const { return mImage; }
    void setImage(const QImage& image) { mImage = image; }

    QByteArray data() const { return mData; }
    void setData(const QByteArray& data) { mData = data; }
    QString fileName() const { return mFileName; }
    void setFileName(const QString& fileName) { mFileName = fileName; }
    QString mimeType() const { return mMimeType; }
    void setMimeType(const QString& mimeType) { mMimeType = mimeType; }

    QString title() const { return mTitle; }
    void setTitle(const QString& title) { mTitle = title; }
    QString text() const { return mText; }
    void setText(const QString& text) { mText = text; }

    // A null string when nothing is stored under `key`.
    QString customValueForKey(const QString& key) const { return mCustomValues.value(key); }
    void setCustomValue(const QString& value, const QString& key) { mCustomValues.insert(key, value); }
    QMap<QString, QString> customValues() const { return mCustomValues; }

    static QString typeName(ShareType type);

private:
    ShareType mShareType { ShareType::Undefined };
    QUrl mUrl;
    QImage mImage;
    QByteArray mData;
    QString mFileName;
    QString mMimeType;
    QString mTitle;
    QString mText;
    QMap<QString, QString> mCustomValues;
};

}
