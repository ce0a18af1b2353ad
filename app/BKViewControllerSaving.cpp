// Saving: a dated archive folder in Documents and the GIF's bytes in the Saved Photos album.
#include "BKViewController.h"

#include "FrameStore.h"
#include "LanguageChoice.h"
#include "OkAlert.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/media/DateFormatter.h"
#include "platform/media/AssetsLibrary.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <filesystem>
#include <system_error>

namespace {
constexpr int32_t kMaximumArchivedFrames = 40;

// Copies into the archive folder. A copy that finds its file already there (a second save in the
// same second) or has nothing to copy (no GIF yet) is no failure; any other is kept in `problem`,
// the first one only.
void archiveCopy(const QString& from, const QString& to, QString* problem)
{
    QString error;
    if (platform::files::copy(from, to, &error) || !platform::files::exists(from) || platform::files::exists(to))
        return;
    if (problem->isEmpty())
        *problem = QStringLiteral("%1: %2").arg(to, error);
}

void reportSaveFailures(const QString& archiveProblem, const QString& albumProblem)
{
    QStringList lines;
    if (!archiveProblem.isEmpty())
        lines << localized(QStringLiteral("The copy in the archive folder failed: %1"),
            QStringLiteral("アーカイブフォルダへのコピーに失敗しました: %1")).arg(archiveProblem);
    if (!albumProblem.isEmpty())
        lines << localized(QStringLiteral("The GIF could not be saved to the photo album: %1"),
            QStringLiteral("GIFをフォトアルバムに保存できませんでした: %1")).arg(albumProblem);
    if (!lines.isEmpty())
        showOkAlert(localized(QStringLiteral("Not Saved"), QStringLiteral("保存できませんでした")), lines.join(QStringLiteral("\n\n")));
}
}

void BKViewController::saveClicked(QObject*)
{
    makeOverlay();
    showOverlayStage(platform::ProgressOverlay::Mode::Indeterminate, QStringLiteral("Saving ..."));
    HUD->showWhileExecuting([this] { saveProject(); }, true);
}

void BKViewController::saveProject()
{
    platform::DateFormatter formatter;
    formatter.setDateFormat(QStringLiteral("yyyy-MM-dd_hh-mm-ss"));
    const QString dateString = formatter.stringFromDate(QDateTime::currentDateTime());

    const QString documents = FrameStore::documentsPath();
    const QString folder = QStringLiteral("%1/%2").arg(documents, dateString);
    createDir(folder);
    QString archiveProblem;
    if (!QFileInfo(folder).isDir())
        archiveProblem = QStringLiteral("%1 cannot be made").arg(folder);

    archiveCopy(QStringLiteral("%1/Tavik.gif").arg(documents), QStringLiteral("%1/Tavik.gif").arg(folder), &archiveProblem);
    for (int32_t i = 0; i < kMaximumArchivedFrames; ++i) {
        const QString frame = FrameStore::framePath(i);
        if (!platform::files::exists(frame))
            break;
        archiveCopy(frame, QStringLiteral("%1/thumb_%2.jpg").arg(folder).arg(i), &archiveProblem);
    }

    const QByteArray data = platform::files::readAll(mFileName).value_or(QByteArray());
    // Without a GIF there is nothing for the album to take; that is not reported as a failure.
    const bool hadGif = platform::files::exists(mFileName);
    QElapsedTimer started;
    started.start();
    platform::AssetsLibrary library;
    library.writeImageDataToSavedPhotosAlbum(data, [started, archiveProblem, hadGif](const QUrl&, const QString& error) {
        platform::logLine(QString::asprintf("Saving Time: %g", double(started.nsecsElapsed()) / 1e9));
        if (!error.isEmpty())
            platform::logLine(QStringLiteral("Album write failed: %1").arg(platform::logExcerpt(error)));
        reportSaveFailures(archiveProblem, hadGif ? error : QString());
    });
}

void BKViewController::createDir(const QString& path)
{
    if (platform::files::exists(path))
        return;
    std::error_code error;
    if (!std::filesystem::create_directory(std::filesystem::path(QFile::encodeName(path).toStdString()), error) && error)
        platform::logLine(QStringLiteral("Create directory error: %1").arg(QString::fromStdString(error.message())));
}
