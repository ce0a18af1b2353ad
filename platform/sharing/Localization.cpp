/*
 * Looks up English texts in a translation table for the user's preferred languages, and fills "%@"
 * placeholders. The bundled table is read once on first use. A read problem is logged and leaves
 * an empty table, so every lookup then answers English.
 */
#include "platform/sharing/Localization.h"

#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/core/PreferredLanguages.h"


namespace platform {
namespace {

const QString kTablePath = QStringLiteral(":/bundle/Localizable.json");

const QJsonObject& bundledTable()
{
    // A function-local static: the file is read once, on the first lookup, and the result is kept
    // for the rest of the run.
    static const QJsonObject table = [] {
        QString problem;
        const std::optional<QJsonObject> read = files::readJsonObject(kTablePath, &problem);
        if (!problem.isEmpty())
            logLine(QStringLiteral("%1 cannot be used (%2); texts stay in English").arg(kTablePath, problem));
        return read.value_or(QJsonObject());
    }();
    return table;
}

}

QString localizedString(const QString& english)
{
    return localizedString(english, bundledTable(), preferredLanguages());
}

QString localizedString(const QString& english, const QJsonObject& table, const QStringList& languages)
{
    // For example, with languages ["fr-CA", "ja"] and a table holding only "ja", neither "fr-CA"
    // nor "fr" is found, so "ja" decides. A language the table has but without this text stops the
    // search and gives English instead of trying later languages.
    for (const QString& language : languages) {
        const QString base = language.section(QLatin1Char('-'), 0, 0);
        if (base == QLatin1String("en"))
            return english;
        for (const QString& name : { language, base }) {
            if (table.contains(name)) {
                const QString text = table.value(name).toObject().value(english).toString();
                return text.isEmpty() ? english : text;
            }
        }
    }
    return english;
}

QString fillFormat(const QString& format, const QStringList& values)
{
    QString out;
    qsizetype from = 0;
    for (const QString& value : values) {
        // For example, "%@ of %@" with ["1"] gives "1 of %@". Values beyond the last placeholder
        // are ignored.
        const qsizetype at = format.indexOf(QLatin1String("%@"), from);
        if (at < 0)
            break;
        out += format.mid(from, at - from) + value;
        from = at + 2;
    }
    return out + format.mid(from);
}

}
