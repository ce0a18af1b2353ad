/*
 * Finds the app's home folder from the environment and builds the fixed subfolder paths from it.
 * prepare creates those folders and proves the home can be written. Every path is worked out again
 * on each call, so the environment is read each time.
 */
#include "platform/core/AppHome.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace platform {

QString AppHome::root()
{
    const QString explicitHome = qEnvironmentVariable("TAVIK_HOME");
    if (!explicitHome.isEmpty())
        return QDir::cleanPath(explicitHome);
    QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    // An empty XDG_DATA_HOME is treated as unset, and the standard default under the home folder
    // is used.
    if (dataHome.isEmpty())
        dataHome = QDir::homePath() + QStringLiteral("/.local/share");
    return QDir::cleanPath(dataHome + QStringLiteral("/tavik"));
}

QString AppHome::documentsPath() { return root() + QStringLiteral("/Documents"); }
QString AppHome::libraryPath() { return root() + QStringLiteral("/Library"); }
QString AppHome::preferencesPath() { return libraryPath() + QStringLiteral("/Preferences"); }
QString AppHome::logsPath() { return libraryPath() + QStringLiteral("/Logs"); }
QString AppHome::tmpPath() { return root() + QStringLiteral("/tmp"); }

bool AppHome::prepare(QString* error)
{
    // mkpath also creates Library, as the parent of Preferences and Logs, and succeeds when a
    // folder already exists.
    for (const QString& dir : { documentsPath(), preferencesPath(), logsPath(), tmpPath() }) {
        if (!QDir().mkpath(dir)) {
            if (error)
                *error = QStringLiteral("Tavik cannot create its folder %1. Set TAVIK_HOME to a writable folder.").arg(dir);
            return false;
        }
    }
    // A folder can exist yet refuse writes, so a temporary file is created to test it;
    // QTemporaryFile removes it when probe goes out of scope.
    QTemporaryFile probe(documentsPath() + QStringLiteral("/.write-test-XXXXXX"));
    if (!probe.open()) {
        if (error)
            *error = QStringLiteral("Tavik cannot write in %1. Set TAVIK_HOME to a writable folder.").arg(root());
        return false;
    }
    return true;
}

}
