/*
 * Checks the OAuth 1.0 signing helpers: the base string built from a method, a URL and its
 * parameters, the HMAC-SHA1 signature over it, the percent-encoding both rely on, and the
 * Authorization header that combines them. The header test parses the header back into parameters
 * and recomputes the signature from them, so the header, the base string and the signature must
 * agree with one another.
 */
#include "platform/net/OAuthSignature.h"

#include <gtest/gtest.h>

using namespace platform::oauth;

// The examples of RFC 5849: the base string of section 3.4.1.1 and the signed request of 1.2.
TEST(OAuthSignature, PublishedBaseStringAndSignature)
{
    const QUrl url("http://example.com/request?b5=%3D%253D&a3=a&c%40=&a2=r%20b");
    const Parameters parameters {
        { "oauth_consumer_key", "9djdj82h48djs9d2" },
        { "oauth_token", "kkg2d1bg8f75shh5" },
        { "oauth_signature_method", "HMAC-SHA1" },
        { "oauth_timestamp", "137131201" },
        { "oauth_nonce", "7d8f3e4a" },
    };
    // The body is form-encoded: "c2" with no "=" counts as an empty value and "+" as a space, so
    // "a3=2 q" is encoded once among the parameters and again as part of the whole string, giving
    // "2%2520q". It sorts ahead of "a3=a" because "2" comes before "a".
    EXPECT_EQ(signatureBaseString("POST", url, parameters + parseFormEncoded("c2&a3=2+q")),
        "POST&http%3A%2F%2Fexample.com%2Frequest&a2%3Dr%2520b%26a3%3D2%2520q%26a3%3Da%26b5%3D%253D%25253D%26c%2540%3D%26"
        "c2%3D%26oauth_consumer_key%3D9djdj82h48djs9d2%26oauth_nonce%3D7d8f3e4a%26oauth_signature_method%3DHMAC-SHA1%26"
        "oauth_timestamp%3D137131201%26oauth_token%3Dkkg2d1bg8f75shh5");

    // The scheme and host are upper-case and the default port is written out, so the expected
    // signature below holds only if the base string normalizes them.
    const QByteArray photos = signatureBaseString("GET", QUrl("HTTP://Photos.Example.NET:80/photos?file=vacation.jpg&size=original"),
        { { "oauth_consumer_key", "dpx95u4j0o4d8s18" }, { "oauth_token", "nnpp935s01sl7vtp" },
            { "oauth_signature_method", "HMAC-SHA1" }, { "oauth_timestamp", "137131202" }, { "oauth_nonce", "chapoH" } });
    // The consumer secret comes before the token secret.
    EXPECT_EQ(hmacSha1Signature(photos, "kd94hf93k423kf44", "pfsferu6ol9j7j98"), "MdpQcU8iPSUjWoN/UDMsK2sui9I=");
}

TEST(OAuthSignature, EncodingKeepsOnlyUnreservedCharacters)
{
    EXPECT_EQ(percentEncode("Ladies + Gentlemen, a-b.c_d~e!*'()"), "Ladies%20%2B%20Gentlemen%2C%20a-b.c_d~e%21%2A%27%28%29");
    EXPECT_EQ(percentEncode("ツ"), "%E3%83%84");
    EXPECT_EQ(percentEncode(""), "");
}

TEST(OAuthSignature, HeaderCarriesAnEmptyRealmAndASignatureOverItsOwnParameters)
{
    const QUrl url("https://api.example.com/1/statuses/update.json");
    const Credentials credentials { "key", "consumer secret", "token", "token secret" };
    const Parameters body { { "status", "Hello Ladies + Gentlemen" } };
    const QByteArray header = authorizationHeader("POST", url, body, credentials, { { "oauth_verifier", "v 1" } }, "n", "7");
    ASSERT_TRUE(header.startsWith("OAuth realm=\"\", "));

    Parameters sent;
    // Drops the leading "OAuth " and splits on commas. Each field is name="value", so mid(equals +
    // 2) skips the equals sign and the opening quote, and chopped(1) drops the closing one:
    // oauth_token="token" gives "token".
    for (const QByteArray& field : header.mid(6).split(',')) {
        const QByteArray trimmed = field.trimmed();
        const qsizetype equals = trimmed.indexOf('=');
        sent.append({ QString::fromLatin1(trimmed.left(equals)),
            QString::fromUtf8(QByteArray::fromPercentEncoding(trimmed.mid(equals + 2).chopped(1))) });
    }
    EXPECT_EQ(valueOf(sent, "oauth_verifier"), "v 1");
    EXPECT_EQ(valueOf(sent, "oauth_token"), "token");
    const QString signature = valueOf(sent, "oauth_signature");
    Parameters signedOnes;
    for (const auto& pair : sent) {
        if (pair.first != "realm" && pair.first != "oauth_signature")
            signedOnes.append(pair);
    }
    // Realm and the signature itself are left out and the body parameters are added back, since
    // the body is signed but not sent in the header.
    EXPECT_EQ(signature, hmacSha1Signature(signatureBaseString("POST", url, signedOnes + body), "consumer secret", "token secret"));

    const QByteArray withoutToken = authorizationHeader("POST", url, {}, { "key", "secret", {}, {} });
    EXPECT_FALSE(withoutToken.contains("oauth_token")) << "the request-token step has no token yet";
    EXPECT_NE(authorizationHeader("POST", url, {}, credentials), authorizationHeader("POST", url, {}, credentials))
        << "each request gets a fresh nonce";
}
