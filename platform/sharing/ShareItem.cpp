/*
 * Builds file items and maps each share type to the lowercase name used as a key in the offline
 * queue and the recent-sharers file.
 */
#include "platform/sharing/ShareItem.h"

namespace platform {

ShareItem ShareItem::file(const QByteArray& data, const QString& fileName, const QString& mimeType, const QString& title)
{
    ShareItem item;
    item.mShareType = ShareType::File;
    item.mData = data;
    item.mFileName = fileName;
    item.mMimeType = mimeType;
    item.mTitle = title;
    return item;
}

QString ShareItem::typeName(ShareType type)
{
    switch (type) {
    case ShareType::Link:
        return QStringLiteral("link");
    case ShareType::Text:
        return QStringLiteral("text");
    case ShareType::Image:
        return QStringLiteral("image");
    case ShareType::File:
        return QStringLiteral("file");
    // Undefined, like any value outside the enum, falls through to "undefined".
    case ShareType::Undefined:
        break;
    }
    return QStringLiteral("undefined");
}

}
