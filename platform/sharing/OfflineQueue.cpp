/*
 * Keeps shares made offline in a JSON file whose root object holds an "items" list. Both add and
 * count go through load, which turns the file into that object by way of read. A missing file
 * gives an empty queue, and a damaged one is moved aside and replaced by an empty queue. A file
 * that cannot be opened, or cannot be moved aside, yields nothing, so it is never overwritten. add
 * appends one entry, serialises the whole object again, refuses the result when it passes
 * maxFileSize and otherwise replaces the file atomically; no state lives between calls, so every
 * call rereads the file.
 */
#include "platform/sharing/OfflineQueue.h"

#include "platform/core/AppHome.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <optional>

namespace platform {
namespace {

const QString itemsKey = QStringLiteral("items");

// Outcome of one read: Absent gives an empty queue, Unreadable leaves the file alone, and Damaged
// makes load try to set the file aside.
enum class Reading { Absent, Read, Unreadable, Damaged };

// Reads the queue file into `root`; for a damaged file `problem` says what is wrong with it.
Reading read(const QString& path, QJsonObject* root, QString* problem)
{
    QFile file(path);
    if (!file.exists())
        return Reading::Absent;
    if (!file.open(QIODevice::ReadOnly))
        return Reading::Unreadable;
    // Reading one byte past the bound separates a file of exactly maxFileSize bytes, which is
    // accepted, from a larger one, which is damaged, without reading the rest.
    const QByteArray data = file.read(OfflineQueue::maxFileSize + 1);
    if (data.size() > OfflineQueue::maxFileSize) {
        *problem = QStringLiteral("larger than %1 bytes").arg(OfflineQueue::maxFileSize);
        return Reading::Damaged;
    }
    // The parser refuses nesting beyond its own limit, so no depth reaches the stack.
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    // Each failed check sets `problem` and falls through to Damaged; only a well-formed object
    // with an items list fills `root`.
    if (error.error != QJsonParseError::NoError)
        *problem = error.errorString();
    else if (!document.isObject())
        *problem = QStringLiteral("not a JSON object");
    else if (!document.object().value(itemsKey).isArray())
        *problem = QStringLiteral("its items are not a list");
    else {
        *root = document.object();
        return Reading::Read;
    }
    return Reading::Damaged;
}

// The stored queue: a new one when there is no file or a damaged one was set aside; nothing when
// the file is there but can be neither read nor moved aside, so that nobody writes over it.
std::optional<QJsonObject> load()
{
    const QString path = OfflineQueue::filePath();
    const QJsonObject empty { { itemsKey, QJsonArray() } };
    QJsonObject root;
    QString problem;
    switch (read(path, &root, &problem)) {
    case Reading::Absent:
        return empty;
    case Reading::Read:
        return root;
    case Reading::Unreadable:
        logLine(QStringLiteral("Offline queue %1 cannot be read; it is left as it is.").arg(path));
        return std::nullopt;
    case Reading::Damaged:
        break;
    }
    QString asidePath;
    if (!files::setAside(path, &asidePath)) {
        logLine(QStringLiteral("Offline queue %1 is damaged (%2) and cannot be moved aside; it is left as it is.").arg(path, problem));
        return std::nullopt;
    }
    logLine(QStringLiteral("Offline queue %1 is damaged (%2); it was moved to %3 and a new queue starts.").arg(path, problem, asidePath));
    return empty;
}

}

QString OfflineQueue::filePath()
{
    return AppHome::libraryPath() + QStringLiteral("/OfflineQueue.json");
}

bool OfflineQueue::add(const ShareItem& item, const QString& sharerKind)
{
    std::optional<QJsonObject> root = load();
    if (!root)
        return false;
    QJsonArray items = root->value(itemsKey).toArray();
    items.append(QJsonObject {
        { QStringLiteral("sharer"), sharerKind },
        { QStringLiteral("type"), ShareItem::typeName(item.shareType()) },
        { QStringLiteral("title"), item.title() },
        { QStringLiteral("text"), item.text() },
        { QStringLiteral("url"), item.url().toString() },
        { QStringLiteral("fileName"), item.fileName() },
        { QStringLiteral("mimeType"), item.mimeType() },
    });
    root->insert(itemsKey, items);
    const QByteArray grown = QJsonDocument(*root).toJson();
    if (grown.size() > maxFileSize) {
        logLine(QStringLiteral("Offline queue %1 is full (the share would take it past %2 bytes); the share is not kept.")
                    .arg(filePath())
                    .arg(maxFileSize));
        return false;
    }
    // The library folder may not exist yet at the first add, and the atomic write needs it.
    if (!QDir().mkpath(AppHome::libraryPath()))
        return false;
    return files::writeAtomically(filePath(), grown);
}

int OfflineQueue::count()
{
    const std::optional<QJsonObject> root = load();
    // Zero both for an empty queue and for a file that cannot be loaded; like add, this call can
    // move a damaged file aside.
    return root ? int(root->value(itemsKey).toArray().size()) : 0;
}

}
