#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

namespace platform {

// A sharer's sign-in values (a login form's fields by label, or a service's tokens), kept in the
// keychain under the sharer's kind.
class SharerCredentials {
public:
    // The stored values of `fields`; a field with nothing stored is left out.
    static QMap<QString, QString> read(const QString& sharerKind, const QStringList& fields);
    // Whether every one of `fields` holds a non-empty stored value.
    static bool hasAll(const QString& sharerKind, const QStringList& fields);
    // False when a value could not be kept.
    static bool store(const QString& sharerKind, const QMap<QString, QString>& values);
    static void remove(const QString& sharerKind, const QStringList& fields);
};

}
