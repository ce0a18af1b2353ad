/*
 * Builds the preferred language tags from the POSIX environment: the colon-separated LANGUAGE list
 * when it gives any entry, else the first set variable among LC_ALL, LC_MESSAGES and LANG, else
 * "en".
 */
#include "platform/core/PreferredLanguages.h"

namespace platform {
namespace {

QString stripCodesetAndModifier(QString entry)
{
    // Each mark cuts at its first occurrence, whatever the order: "de_DE.UTF-8@euro" becomes
    // "de_DE".
    for (QChar mark : { QLatin1Char('.'), QLatin1Char('@') }) {
        const qsizetype at = entry.indexOf(mark);
        if (at >= 0)
            entry.truncate(at);
    }
    return entry;
}

}

QStringList preferredLanguages()
{
    QStringList languages;
    const QString languageList = qEnvironmentVariable("LANGUAGE");
    for (const QString& raw : languageList.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        // LANGUAGE entries keep their region as a tag: "pt_BR" becomes "pt-BR".
        const QString entry = stripCodesetAndModifier(raw).replace(QLatin1Char('_'), QLatin1Char('-'));
        if (!entry.isEmpty())
            languages.append(entry);
    }
    if (!languages.isEmpty())
        return languages;

    for (const char* variable : { "LC_ALL", "LC_MESSAGES", "LANG" }) {
        const QString locale = qEnvironmentVariable(variable);
        if (locale.isEmpty())
            continue;
        // Locale variables keep only the language: "fr_CA.UTF-8" gives "fr".
        const QString code = stripCodesetAndModifier(locale).section(QLatin1Char('_'), 0, 0);
        // The first set variable decides even when it is C or POSIX, which gives "en" without
        // looking further.
        if (code.isEmpty() || code == QLatin1String("C") || code == QLatin1String("POSIX"))
            return { QStringLiteral("en") };
        return { code };
    }
    return { QStringLiteral("en") };
}

}
