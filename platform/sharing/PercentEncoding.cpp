#include "platform/sharing/PercentEncoding.h"

namespace platform {

QString percentEncodedValue(const QString& value)
{
    if (value.isNull())
        return QString();
    QString text = value;
    text.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    // The reserved characters of RFC 3986 may stand in a URL; "%" may not (it would start an escape).
    // "+" is escaped too: these values go into form bodies, where a bare "+" reads as a space.
    const QByteArray escaped = QUrl::toPercentEncoding(text, QByteArrayLiteral(":/?#[]@!$&'()*,;="));
    return QString::fromLatin1(escaped).replace(QLatin1Char('&'), QStringLiteral("%26"));
}

QString percentEncodedURL(const QUrl& url)
{
    if (url.isEmpty())
        return QString();
    return QString::fromLatin1(QUrl::toPercentEncoding(url.toString(QUrl::FullyEncoded)));
}

}
