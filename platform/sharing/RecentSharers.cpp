/*
 * Keeps one preferences file holding a JSON object that maps each share type's name to a list of
 * sharer kinds. forType reads the list for one type, and record moves a kind to the front of that
 * list and writes the whole object back. Every call rereads the file; when readJsonObject gives
 * nothing, an empty object is used instead.
 */
#include "platform/sharing/RecentSharers.h"

#include "platform/core/AppHome.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace platform {
namespace {

QJsonObject readAllTypes()
{
    QString problem;
    const std::optional<QJsonObject> all = files::readJsonObject(RecentSharers::filePath(), &problem);
    if (!problem.isEmpty())
        logLine(QStringLiteral("%1 cannot be used (%2); starting a new list").arg(RecentSharers::filePath(), problem));
    return all.value_or(QJsonObject());
}

}

QString RecentSharers::filePath()
{
    return AppHome::preferencesPath() + QStringLiteral("/RecentSharers.json");
}

QStringList RecentSharers::forType(ShareType type)
{
    QStringList kinds;
    // Entries that are not strings are skipped.
    for (const QJsonValue& kind : readAllTypes().value(ShareItem::typeName(type)).toArray()) {
        if (kind.isString())
            kinds.append(kind.toString());
    }
    return kinds;
}

void RecentSharers::record(ShareType type, const QString& kind)
{
    QStringList kinds = forType(type);
    // Removing before prepending keeps each kind once: [b, a] with a recorded becomes [a, b].
    kinds.removeAll(kind);
    kinds.prepend(kind);
    QJsonObject all = readAllTypes();
    all.insert(ShareItem::typeName(type), QJsonArray::fromStringList(kinds));
    if (!files::writeAtomically(filePath(), QJsonDocument(all).toJson(QJsonDocument::Indented)))
        logLine(QStringLiteral("The recently used sharers cannot be written to %1").arg(filePath()));
}

}
