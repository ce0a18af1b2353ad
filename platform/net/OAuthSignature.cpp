/*
 * Signs OAuth 1.0 requests with HMAC-SHA1 and reads form-encoded token answers.
 * authorizationHeader gathers the oauth_* parameters and passes them with the body fields to
 * signatureBaseString, which adds the URL's query, then encodes, sorts and joins everything behind
 * the method and base URI. hmacSha1Signature keys an HMAC over that text, and the result joins the
 * header as oauth_signature.
 */
#include "platform/net/OAuthSignature.h"

#include <QDateTime>
#include <QStringList>
#include <algorithm>
#include <array>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

namespace platform::oauth {
namespace {

QString baseStringUri(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    QString uri = scheme + QStringLiteral("://") + url.host(QUrl::FullyEncoded).toLower();
    const int port = url.port();
    const bool defaultPort = port < 0 || (scheme == QLatin1String("http") && port == 80)
        || (scheme == QLatin1String("https") && port == 443);
    if (!defaultPort)
        uri += QLatin1Char(':') + QString::number(port);
    const QString path = url.path(QUrl::FullyEncoded);
    uri += path.isEmpty() ? QStringLiteral("/") : path;
    return uri;
}

QString randomNonce()
{
    std::array<unsigned char, 16> bytes {};
    // Sixteen random bytes give 32 hex characters; if the generator fails, the current
    // milliseconds in hex are used instead.
    if (RAND_bytes(bytes.data(), int(bytes.size())) != 1)
        return QString::number(QDateTime::currentMSecsSinceEpoch(), 16);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(bytes.data()), int(bytes.size())).toHex());
}

}

QByteArray percentEncode(const QString& value)
{
    return value.toUtf8().toPercentEncoding();
}

Parameters parseFormEncoded(const QByteArray& text)
{
    Parameters pairs;
    for (const QByteArray& piece : text.split('&')) {
        if (piece.isEmpty())
            continue;
        // Only the first "=" splits, so "a=b=c" gives ("a", "b=c"); a piece without one gets an
        // empty value, and repeated names all stay, in order.
        const qsizetype equals = piece.indexOf('=');
        const auto decode = [](QByteArray part) {
            // '+' becomes a space before percent-decoding, so only an encoded "%2B" yields a plus.
            return QString::fromUtf8(QByteArray::fromPercentEncoding(part.replace('+', ' ')));
        };
        if (equals < 0)
            pairs.append({ decode(piece), QString() });
        else
            pairs.append({ decode(piece.left(equals)), decode(piece.mid(equals + 1)) });
    }
    return pairs;
}

QString valueOf(const Parameters& parameters, const QString& name)
{
    // The first match wins; a missing name and an empty value both give an empty string.
    for (const auto& [key, value] : parameters) {
        if (key == name)
            return value;
    }
    return {};
}

QByteArray signatureBaseString(const QByteArray& method, const QUrl& url, const Parameters& parameters)
{
    QList<QPair<QByteArray, QByteArray>> encoded;
    // The query is decoded here and re-encoded below with the given parameters, so both reach the
    // sort in one encoding.
    for (const auto& [name, value] : parseFormEncoded(url.query(QUrl::FullyEncoded).toLatin1()) + parameters)
        encoded.append({ percentEncode(name), percentEncode(value) });
    // Pairs sort by encoded name, then by encoded value, in byte order.
    std::sort(encoded.begin(), encoded.end());
    QByteArrayList normalized;
    for (const auto& [name, value] : encoded)
        normalized.append(name + '=' + value);
    return method.toUpper() + '&' + percentEncode(baseStringUri(url)) + '&'
        + percentEncode(QString::fromLatin1(normalized.join('&')));
}

QByteArray hmacSha1Signature(const QByteArray& baseString, const QString& consumerSecret, const QString& tokenSecret)
{
    // Without a token secret the key simply ends in "&".
    const QByteArray key = percentEncode(consumerSecret) + '&' + percentEncode(tokenSecret);
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest {};
    unsigned int length = 0;
    // An HMAC failure yields an empty signature.
    if (!HMAC(EVP_sha1(), key.constData(), int(key.size()), reinterpret_cast<const unsigned char*>(baseString.constData()),
            size_t(baseString.size()), digest.data(), &length))
        return {};
    return QByteArray(reinterpret_cast<const char*>(digest.data()), int(length)).toBase64();
}

QByteArray authorizationHeader(const QByteArray& method, const QUrl& url, const Parameters& bodyParameters,
    const Credentials& credentials, const Parameters& extraParameters, QString nonce, QString timestamp)
{
    if (nonce.isEmpty())
        nonce = randomNonce();
    if (timestamp.isEmpty())
        timestamp = QString::number(QDateTime::currentSecsSinceEpoch());
    Parameters protocol {
        { QStringLiteral("oauth_consumer_key"), credentials.consumerKey },
        { QStringLiteral("oauth_nonce"), nonce },
        { QStringLiteral("oauth_signature_method"), QStringLiteral("HMAC-SHA1") },
        { QStringLiteral("oauth_timestamp"), timestamp },
        { QStringLiteral("oauth_version"), QStringLiteral("1.0") },
    };
    if (!credentials.token.isEmpty())
        protocol.append({ QStringLiteral("oauth_token"), credentials.token });
    protocol += extraParameters;

    // Body fields are signed but kept out of the header; protocol and extra parameters go into
    // both.
    const QByteArray signature = hmacSha1Signature(signatureBaseString(method, url, protocol + bodyParameters),
        credentials.consumerSecret, credentials.tokenSecret);
    protocol.append({ QStringLiteral("oauth_signature"), QString::fromLatin1(signature) });

    // realm comes first and oauth_signature last, the others in the order they were added.
    QByteArrayList fields { QByteArrayLiteral("realm=\"\"") };
    for (const auto& [name, value] : protocol)
        fields.append(percentEncode(name) + "=\"" + percentEncode(value) + '"');
    return QByteArrayLiteral("OAuth ") + fields.join(", ");
}

}
