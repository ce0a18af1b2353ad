#include "platform/net/ResponseText.h"

#include <QByteArrayList>
#include <QRegularExpression>
#include <QStringDecoder>

namespace platform {

QByteArray charsetOf(const QByteArray& contentType)
{
    const QList<QByteArray> parameters = contentType.split(';');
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

QByteArray metaCharsetOf(const QByteArray& html)
{
    // <meta charset="x"> and <meta http-equiv="Content-Type" content="text/html; charset=x"> alike.
    static const QRegularExpression meta(QStringLiteral(R"(<meta\b[^>]*?charset\s*=\s*["']?\s*([A-Za-z0-9_.:-]+))"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = meta.match(QString::fromLatin1(html.left(metaScanBytes)));
    return match.hasMatch() ? match.captured(1).toLatin1() : QByteArray();
}

namespace {

std::optional<QString> decodeAs(const QByteArray& charset, const QByteArray& body)
{
    if (charset.isEmpty())
        return std::nullopt;
    QStringDecoder decoder(charset.constData(), QStringDecoder::Flag::Stateless);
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
    if (auto text = decodeAs(metaCharsetOf(body), body))
        return text;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8(body);
    if (!utf8.hasError())
        return text;
    return QString::fromLatin1(body);
}

}
