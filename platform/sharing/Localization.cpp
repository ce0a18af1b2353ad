#include "platform/sharing/Localization.h"

#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/core/PreferredLanguages.h"

#include <QJsonDocument>

namespace platform {
namespace {

const QString kTablePath = QStringLiteral(":/bundle/Localizable.json");

const QJsonObject& bundledTable()
{
    static const QJsonObject table = [] {
        const std::optional<QByteArray> bytes = files::readAll(kTablePath);
        if (!bytes)
            return QJsonObject();
        const QJsonDocument document = QJsonDocument::fromJson(*bytes);
        if (!document.isObject())
            logLine(QStringLiteral("%1 is not a JSON object; texts stay in English").arg(kTablePath));
        return document.object();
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
        const qsizetype at = format.indexOf(QLatin1String("%@"), from);
        if (at < 0)
            break;
        out += format.mid(from, at - from) + value;
        from = at + 2;
    }
    return out + format.mid(from);
}

}
