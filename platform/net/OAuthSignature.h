#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

// OAuth 1.0 request signing with HMAC-SHA1 (RFC 5849).
namespace platform::oauth {

using Parameters = QList<QPair<QString, QString>>;

struct Credentials {
    QString consumerKey;
    QString consumerSecret;
    // Empty before a token exists (the request-token step).
    QString token;
    QString tokenSecret;
};

// Percent-encoding of RFC 5849 (3.6): UTF-8, everything but ALPHA, DIGIT, "-", ".", "_", "~" escaped.
QByteArray percentEncode(const QString& value);
// The signature base string (3.4.1): the method, the base URI (no query, default port dropped) and
// the sorted parameters: those of the URL's query and the given ones (body and oauth_*).
QByteArray signatureBaseString(const QByteArray& method, const QUrl& url, const Parameters& parameters);
// HMAC-SHA1 of the base string keyed by the encoded consumer secret and token secret, in Base64.
QByteArray hmacSha1Signature(const QByteArray& baseString, const QString& consumerSecret, const QString& tokenSecret);

// The value of the Authorization header of a signed request with an empty realm. `bodyParameters`
// are the form fields the request sends (URL-encoded); `extraParameters` are protocol parameters
// such as oauth_callback or oauth_verifier. A nonce and timestamp are made when none are given.
QByteArray authorizationHeader(const QByteArray& method, const QUrl& url, const Parameters& bodyParameters,
    const Credentials& credentials, const Parameters& extraParameters = {}, QString nonce = {}, QString timestamp = {});

// The pairs of a form-encoded text such as a token answer ("oauth_token=a&oauth_token_secret=b").
Parameters parseFormEncoded(const QByteArray& text);
QString valueOf(const Parameters& parameters, const QString& name);

}
