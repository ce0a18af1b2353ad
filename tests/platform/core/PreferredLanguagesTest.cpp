/*
 * Tests how preferredLanguages turns LANGUAGE, LC_ALL and LANG into hyphenated tags. LANGUAGE's
 * colon list wins and keeps regions, dropping encodings and modifiers. Otherwise LC_ALL beats LANG
 * and only the language part is kept. C, POSIX, or an empty or absent setting yields "en".
 */
#include "platform/core/PreferredLanguages.h"

#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    const char* language;
    const char* lcAll;
    const char* lang;
    QStringList expected;
};

void setOrUnset(const char* name, const char* value)
{
    if (value)
        qputenv(name, value);
    else
        qunsetenv(name);
}

TEST(PreferredLanguages, FollowsLanguageListThenLocale)
{
    const Case cases[] = {
        { "ja", nullptr, "en_US.UTF-8", { "ja" } },
        { "ja_JP:en", nullptr, nullptr, { "ja-JP", "en" } },
        { "ja_JP.UTF-8@mod:fr", nullptr, nullptr, { "ja-JP", "fr" } },
        { nullptr, nullptr, "ja_JP.UTF-8", { "ja" } },
        { nullptr, "de_DE", "ja_JP.UTF-8", { "de" } },
        { nullptr, nullptr, "C", { "en" } },
        { nullptr, nullptr, "POSIX", { "en" } },
        { "", nullptr, nullptr, { "en" } },
    };
    // LC_MESSAGES is cleared once so that it cannot take part in any case.
    qunsetenv("LC_MESSAGES");
    for (const Case& c : cases) {
        setOrUnset("LANGUAGE", c.language);
        setOrUnset("LC_ALL", c.lcAll);
        setOrUnset("LANG", c.lang);
        EXPECT_EQ(platform::preferredLanguages(), c.expected)
            << "LANGUAGE=" << (c.language ? c.language : "-") << " LANG=" << (c.lang ? c.lang : "-");
    }
}

}
