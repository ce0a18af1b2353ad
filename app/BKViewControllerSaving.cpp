// Saving: a dated archive folder in Documents and the GIF's bytes in the Saved Photos album.
#include "BKViewController.h"

#include "FrameStore.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/media/DateFormatter.h"
#include "platform/media/AssetsLibrary.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <filesystem>
#include <system_error>

namespace {
constexpr int32_t kMaximumArchivedFrames = 40;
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

    platform::files::copy(QStringLiteral("%1/Tavik.gif").arg(documents), QStringLiteral("%1/Tavik.gif").arg(folder));
    for (int32_t i = 0; i < kMaximumArchivedFrames; ++i) {
        const QString frame = FrameStore::framePath(i);
        if (!platform::files::exists(frame))
            break;
        platform::files::copy(frame, QStringLiteral("%1/thumb_%2.jpg").arg(folder).arg(i));
    }

    const QByteArray data = platform::files::readAll(mFileName).value_or(QByteArray());
    QElapsedTimer started;
    started.start();
    platform::AssetsLibrary library;
    library.writeImageDataToSavedPhotosAlbum(data, [started](const QUrl&, const QString&) {
        platform::logLine(QString::asprintf("Saving Time: %g", double(started.nsecsElapsed()) / 1e9));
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
