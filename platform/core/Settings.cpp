#include "platform/core/Settings.h"

#include "platform/core/Files.h"
#include "platform/core/Log.h"

#include <QDir>
#include <QJsonObject>
#include <QMutex>

namespace platform {
namespace {

QMutex mutex;
std::optional<QJsonObject> merged;

void mergeFile(QJsonObject& into, const QString& path, bool mustExist)
{
    QString problem;
    const std::optional<QJsonObject> layer = files::readJsonObject(path, &problem);
    if (!layer) {
        if (!problem.isEmpty())
            logLine(QStringLiteral("Settings file %1 is not a JSON object (%2); it is ignored.").arg(path, problem));
        else if (mustExist)
            logLine(QStringLiteral("Settings file %1 cannot be read; it is ignored.").arg(path));
        return;
    }
    for (auto it = layer->begin(); it != layer->end(); ++it)
        into.insert(it.key(), it.value());
}

const QJsonObject& load()
{
    if (!merged) {
        QJsonObject values;
        mergeFile(values, QStringLiteral(":/bundle/settings.json"), false);
        QString configHome = qEnvironmentVariable("XDG_CONFIG_HOME");
        if (configHome.isEmpty())
            configHome = QDir::homePath() + QStringLiteral("/.config");
        mergeFile(values, configHome + QStringLiteral("/tavik/settings.json"), false);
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
    return load().value(key);
}

QString Settings::string(const QString& key)
{
    const QJsonValue v = value(key);
    if (v.isDouble())
        return QString::number(v.toDouble());
    if (v.isBool())
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return v.toString();
}

void Settings::reload()
{
    QMutexLocker lock(&mutex);
    merged.reset();
}

}
