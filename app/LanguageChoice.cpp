/*
 * Picks between an English and a Japanese text by the user's first preferred language, checked
 * again on every call.
 */
#include "LanguageChoice.h"

#include "platform/core/PreferredLanguages.h"

bool prefersJapanese()
{
    const QStringList languages = platform::preferredLanguages();
    return !languages.isEmpty() && languages.first().compare(QLatin1String("ja"), Qt::CaseSensitive) == 0;
}

QString localized(const QString& english, const QString& japanese)
{
    return prefersJapanese() ? japanese : english;
}
