/*
 * Turns a response body into text: the Content-Type charset first, then the page's own
 * declaration, then checked UTF-8, and Latin-1 last.
 */
#include "platform/net/ResponseText.h"

#include <QByteArrayList>
#include <QStringDecoder>

namespace platform {

QByteArray charsetOf(const QByteArray& contentType)
{
    const QList<QByteArray> parameters = contentType.split(';');
    // The media type is skipped, the name matches case-insensitively and the first charset wins:
    // 'text/html; Charset="utf-8"' gives utf-8.
    for (qsizetype i = 1; i < parameters.size(); ++i) {
        const QByteArray parameter = parameters.at(i).trimmed();
        const qsizetype equals = parameter.indexOf('=');
        if (equals < 0 || parameter.left(equals).trimmed().toLower() != "charset")
            continue;
        QByteArray value = parameter.mid(equals + 1).trimmed();
        if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
            value = value.mid(1, value.size() - 2);
        return value;
    }
    return {};
}

namespace {

std::optional<QString> decodeAs(const QByteArray& charset, const QByteArray& body)
{
    if (charset.isEmpty())
        return std::nullopt;
    QStringDecoder decoder(charset.constData(), QStringDecoder::Flag::Stateless);
    // A charset the decoder does not know gives no text, so the caller falls back.
    if (!decoder.isValid())
        return std::nullopt;
    return QString(decoder(body));
}

}

std::optional<QString> decodeResponseText(const QByteArray& body, const QByteArray& contentType)
{
    if (body.isEmpty())
        return std::nullopt;
    if (auto text = decodeAs(charsetOf(contentType), body))
        return text;
    QStringDecoder declared = QStringDecoder::decoderForHtml(body);
    // A UTF-8 result goes on to the checked decoding below, so bytes that are not valid UTF-8
    // still end as Latin-1.
    if (declared.isValid() && qstrcmp(declared.name(), "UTF-8") != 0)
        return QString(declared(body));
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8(body);
    if (!utf8.hasError())
        return text;
    return QString::fromLatin1(body);
}

}
