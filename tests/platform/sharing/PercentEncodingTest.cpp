/*
 * Checks the two percent-encoding helpers. percentEncodedValue keeps characters that may stand in
 * a URL, escapes everything else as UTF-8 bytes, turns one level of &amp; back into an ampersand
 * and then always escapes the ampersand. percentEncodedURL escapes an entire address, separators
 * included.
 */
#include "platform/sharing/PercentEncoding.h"

#include <gtest/gtest.h>

using platform::percentEncodedURL;
using platform::percentEncodedValue;

TEST(PercentEncoding, ValuesKeepWhatMayStandInAURLAndAlwaysEscapeTheAmpersand)
{
    const struct {
        QString value;
        QString encoded;
    } cases[] = {
        { QString(), "" },
        { "", "" },
        { "Tavik", "Tavik" },
        { "Tom & Jerry", "Tom%20%26%20Jerry" },
        { "a&amp;b", "a%26b" },
        { "&amp;amp;", "%26amp;" },
        { "100%", "100%25" },
        { "https://x.example/p?q=1#f", "https://x.example/p?q=1#f" },
        { "$,;=!*'()@[]~-._", "$,;=!*'()@[]~-._" },
        { "pass+word", "pass%2Bword" },
        { "<br/>\t\"x\"", "%3Cbr/%3E%09%22x%22" },
        { QStringLiteral("パラ\u3000ü"), "%E3%83%91%E3%83%A9%E3%80%80%C3%BC" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(percentEncodedValue(c.value), c.encoded) << c.value.toStdString();
}

TEST(PercentEncoding, AnAddressIsEscapedWhole)
{
    EXPECT_EQ(percentEncodedURL(QUrl()), "");
    // The space becomes %20 inside the address, and that % is escaped again to %25, so the result
    // holds %2520; the existing %C3 becomes %25C3 the same way.
    EXPECT_EQ(percentEncodedURL(QUrl("https://x.example/a b?q=1&r=%C3%BC")),
        "https%3A%2F%2Fx.example%2Fa%2520b%3Fq%3D1%26r%3D%25C3%25BC");
}
