/*
 * Finds the photo library folder. A non-empty photoLibraryPath setting wins; otherwise
 * xdg-user-dir is asked for PICTURES, and ~/Pictures is the fallback.
 */
#include "platform/media/PhotoLibrary.h"

#include "platform/core/Settings.h"

#include <QDir>
#include <QProcess>

namespace platform {
namespace {

QString userPicturesFolder()
{
    const QString home = QDir::homePath();
    QProcess lookup;
    lookup.start(QStringLiteral("xdg-user-dir"), { QStringLiteral("PICTURES") });
    // Waits at most five seconds. A missing program, a timeout, a crash or a non-zero exit all
    // fall back to ~/Pictures.
    if (lookup.waitForFinished(5000) && lookup.exitStatus() == QProcess::NormalExit && lookup.exitCode() == 0) {
        const QString folder = QString::fromLocal8Bit(lookup.readAllStandardOutput()).trimmed();
        // xdg-user-dir answers with the home folder itself when no Pictures folder is configured.
        if (!folder.isEmpty() && QDir(folder) != QDir(home))
            return folder;
    }
    return home + QStringLiteral("/Pictures");
}

}

QString photoLibraryPath()
{
    // Settings::string gives an empty string both for a missing setting and for one that is not
    // text, so either falls back to the Pictures folder.
    const QString configured = Settings::string(QStringLiteral("photoLibraryPath"));
    if (!configured.isEmpty())
        return configured;
    return userPicturesFolder();
}

QString savedPhotosAlbumPath()
{
    return photoLibraryPath() + QStringLiteral("/Saved Photos");
}

}
