/*
 * Helpers for the picker tests: settings for a temporary home, files written into its library, and
 * event-loop waits that let background decoding and scanning finish.
 */
#include "PickerFixture.h"

#include "platform/core/PendingWork.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QProcess>
#include <QThread>

void PickerTest::useSettings(const QString& cameraDevice)
{
    home.setSettings(QStringLiteral(R"({"photoLibraryPath": "%1", "cameraDevice": "%2"})").arg(library, cameraDevice).toUtf8());
}

QString PickerTest::makeWithFfmpeg(const QString& relativePath, const QStringList& ffmpegArguments)
{
    const QString path = library + "/" + relativePath;
    QDir().mkpath(QFileInfo(path).path());
    QProcess ffmpeg;
    // -y overwrites and -nostdin keeps ffmpeg from reading the terminal. Only errors reach stderr,
    // which becomes the failure message. The output path goes last, after the caller's inputs.
    ffmpeg.start("ffmpeg", QStringList { "-y", "-nostdin", "-loglevel", "error" } + ffmpegArguments + QStringList { path });
    if (!ffmpeg.waitForFinished(120000) || ffmpeg.exitCode() != 0) {
        ADD_FAILURE() << "ffmpeg: " << ffmpeg.readAllStandardError().toStdString();
        return {};
    }
    // Canonical, so it compares equal to the paths the pickers report.
    return QFileInfo(path).canonicalFilePath();
}

QString PickerTest::writePhoto(const QString& relativePath, const QImage& image, QImageIOHandler::Transformations transformation)
{
    const QString path = library + "/" + relativePath;
    QDir().mkpath(QFileInfo(path).path());
    // The format follows the suffix, and a file without one is written as PNG.
    QImageWriter writer(path, QFileInfo(path).suffix().isEmpty() ? "png" : QByteArray());
    writer.setTransformation(transformation);
    EXPECT_TRUE(writer.write(image)) << writer.errorString().toStdString();
    return QFileInfo(path).canonicalFilePath();
}

QString PickerTest::writeFile(const QString& relativePath, const QByteArray& bytes)
{
    const QString path = library + "/" + relativePath;
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    return QFileInfo(path).canonicalFilePath();
}

bool PickerTest::waitFor(const std::function<bool()>& done, int seconds)
{
    QDeadlineTimer deadline(seconds * 1000);
    while (!done()) {
        // done is tested before the deadline, so a condition that already holds returns true.
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // The short sleep lets background threads run between passes rather than spinning.
        QThread::msleep(2);
    }
    return true;
}

void PickerTest::runUntilIdle()
{
    // A fatal failure here ends only this helper, not the calling test.
    ASSERT_TRUE(waitFor([] { return platform::PendingWork::count() == 0; }, 120));
    // One more pass delivers events still queued when the count reached zero.
    QCoreApplication::processEvents();
}
