/*
 * Stores each sign-in field as its own keychain entry under a service name built from the sharer's
 * kind, so fields with the same label but different sharers never collide.
 */
#include "platform/sharing/SharerCredentials.h"

#include "platform/core/Keychain.h"

namespace platform {
namespace {

QString serviceFor(const QString& sharerKind)
{
    return QStringLiteral("Tavik sharing: ") + sharerKind;
}

}

QMap<QString, QString> SharerCredentials::read(const QString& sharerKind, const QStringList& fields)
{
    QMap<QString, QString> values;
    for (const QString& field : fields) {
        if (std::optional<QString> value = Keychain::read(serviceFor(sharerKind), field))
            values.insert(field, *value);
    }
    return values;
}

bool SharerCredentials::hasAll(const QString& sharerKind, const QStringList& fields)
{
    const QMap<QString, QString> values = read(sharerKind, fields);
    for (const QString& field : fields) {
        // A field left out of `values` reads as a null string here, so a missing value and a
        // stored empty one both fail.
        if (values.value(field).isEmpty())
            return false;
    }
    return true;
}

bool SharerCredentials::store(const QString& sharerKind, const QMap<QString, QString>& values)
{
    bool kept = true;
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        kept = Keychain::store(serviceFor(sharerKind), it.key(), it.value()) && kept;
    return kept;
}

void SharerCredentials::remove(const QString& sharerKind, const QStringList& fields)
{
    for (const QString& field : fields)
        Keychain::remove(serviceFor(sharerKind), field);
}

}
