/*
 * Reads the settings once, on first use, and keeps the merged result until reload() drops it.
 * load() merges the bundled defaults, then the user's config file, then the file named by
 * TAVIK_SETTINGS, each through mergeFile. mergeFile rejects a value whose JSON type differs from
 * the one already merged for that key. value() takes the mutex before calling load(), so the first
 * lookup after start or after reload() does all the file reading. string() builds on value() and
 * adds a check that the value is text.
 */
#include "platform/core/Settings.h"

#include "platform/core/Files.h"
#include "platform/core/Log.h"

#include <QDir>
#include <QJsonObject>
#include <QMutex>

namespace platform {
namespace {

// Guards `merged`: value() and reload() both take it, so the cache is never cleared while it is
// being read or built.
QMutex mutex;
std::optional<QJsonObject> merged;

// The phrase used in log lines, with its article, e.g. "a number".
QString typeName(const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::Null: return QStringLiteral("null");
    case QJsonValue::Bool: return QStringLiteral("a boolean");
    case QJsonValue::Double: return QStringLiteral("a number");
    case QJsonValue::String: return QStringLiteral("a string");
    case QJsonValue::Array: return QStringLiteral("an array");
    case QJsonValue::Object: return QStringLiteral("an object");
    case QJsonValue::Undefined: break;
    }
    return QStringLiteral("undefined");
}

// Merges a layer over `into`. A key keeps the type of the value it overrides (in the end the
// bundled default's): a value of another type is ignored with a log line, not read as something else.
void mergeFile(QJsonObject& into, const QString& path, bool mustExist)
{
    if (files::isNotRegularFile(path)) {
        logLine(QStringLiteral("Settings file %1 is not a regular file; it is not read.").arg(logExcerpt(path)));
        return;
    }
    QString problem;
    const std::optional<QJsonObject> layer = files::readJsonObject(path, &problem);
    // A problem text means the file was there but was not a JSON object. An empty one with
    // mustExist false stays silent, so a missing optional layer such as the user's config file
    // logs nothing.
    if (!layer) {
        if (!problem.isEmpty())
            logLine(QStringLiteral("Settings file %1 is not a JSON object (%2); it is ignored.").arg(logExcerpt(path), problem));
        else if (mustExist)
            logLine(QStringLiteral("Settings file %1 cannot be read; it is ignored.").arg(logExcerpt(path)));
        return;
    }
    for (auto it = layer->begin(); it != layer->end(); ++it) {
        // The type is checked against what earlier layers gave. A key absent from the defaults
        // therefore takes the type of the first layer that sets it. For example, default
        // "timeout": 30 and user "timeout": "30" logs "is a string, not a number", and 30 stays.
        const auto known = into.constFind(it.key());
        if (known != into.constEnd() && known->type() != it.value().type()) {
            logLine(QStringLiteral("Setting %1 in %2 is %3, not %4; it is ignored.")
                        .arg(logExcerpt(it.key()), logExcerpt(path), typeName(it.value()), typeName(*known)));
            continue;
        }
        into.insert(it.key(), it.value());
    }
}

// Runs with the mutex held. Layers are built in a local object and stored only once all are
// merged.
const QJsonObject& load()
{
    if (!merged) {
        QJsonObject values;
        mergeFile(values, QStringLiteral(":/bundle/settings.json"), false);
        QString configHome = qEnvironmentVariable("XDG_CONFIG_HOME");
        if (configHome.isEmpty())
            configHome = QDir::homePath() + QStringLiteral("/.config");
        mergeFile(values, configHome + QStringLiteral("/tavik/settings.json"), false);
        // mustExist is true only for this explicitly named file, so an unreadable one is logged.
        const QString explicitFile = qEnvironmentVariable("TAVIK_SETTINGS");
        if (!explicitFile.isEmpty())
            mergeFile(values, explicitFile, true);
        merged = values;
    }
    return *merged;
}

}

QJsonValue Settings::value(const QString& key)
{
    QMutexLocker lock(&mutex);
    // A missing key gives an undefined QJsonValue, returned as a copy taken under the lock.
    return load().value(key);
}

QString Settings::string(const QString& key)
{
    const QJsonValue v = value(key);
    // Undefined (a missing key) turns into an empty string without a log; null, a number or any
    // other type is logged and also gives an empty string.
    if (!v.isString() && !v.isUndefined()) {
        logLine(QStringLiteral("Setting %1 is %2, not a string; it is ignored.").arg(key, typeName(v)));
        return {};
    }
    return v.toString();
}

void Settings::reload()
{
    QMutexLocker lock(&mutex);
    // The files are read again lazily, in whichever thread makes the next lookup.
    merged.reset();
}

}
