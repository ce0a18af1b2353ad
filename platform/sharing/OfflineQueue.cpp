#include "platform/sharing/OfflineQueue.h"

#include "platform/core/AppHome.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace platform {
namespace {

const QString itemsKey = QStringLiteral("items");

QJsonArray storedItems()
{
    QString problem;
    const std::optional<QJsonObject> stored = files::readJsonObject(OfflineQueue::filePath(), &problem);
    if (!problem.isEmpty())
        logLine(QStringLiteral("The offline queue starts afresh: %1").arg(problem));
    return stored ? stored->value(itemsKey).toArray() : QJsonArray();
}

}

QString OfflineQueue::filePath()
{
    return AppHome::libraryPath() + QStringLiteral("/OfflineQueue.json");
}

bool OfflineQueue::add(const ShareItem& item, const QString& sharerKind)
{
    QJsonArray items = storedItems();
    items.append(QJsonObject {
        { QStringLiteral("sharer"), sharerKind },
        { QStringLiteral("type"), ShareItem::typeName(item.shareType()) },
        { QStringLiteral("title"), item.title() },
        { QStringLiteral("text"), item.text() },
        { QStringLiteral("url"), item.url().toString() },
        { QStringLiteral("fileName"), item.fileName() },
        { QStringLiteral("mimeType"), item.mimeType() },
    });
    if (!QDir().mkpath(AppHome::libraryPath()))
        return false;
    return files::writeAtomically(filePath(), QJsonDocument(QJsonObject { { itemsKey, items } }).toJson());
}

int OfflineQueue::count()
{
    return int(storedItems().size());
}

}
