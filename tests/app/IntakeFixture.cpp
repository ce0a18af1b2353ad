/*
 * Helpers for tests that read from a photo library of their own under the test home. They write
 * the library path and a camera device into the settings, and make the library's files with ffmpeg
 * and Qt's image writer. show() puts the main screen in a window the first time it is called, and
 * waits for its start-up before returning the screen.
 */
#include "IntakeFixture.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>

void IntakeTest::useSettings(const QString& cameraDevice)
{
    // By default the camera device is one that does not exist.
    home.setSettings(QStringLiteral(R"({"photoLibraryPath": "%1", "cameraDevice": "%2"})").arg(library, cameraDevice).toUtf8());
}

BKViewController& IntakeTest::show()
{
    BKViewController& c = load();
    // Only the first call creates the window. Later calls just return the screen.
    if (!window) {
        window = std::make_unique<platform::Window>(QRect(0, 0, 320, 480));
        window->setRootViewController(&c);
        window->makeKeyAndVisible();
        runUntilIdle();
    }
    return c;
}

QString IntakeTest::makeMovie(const QString& relativePath, double seconds)
{
    const QString path = library + "/" + relativePath;
    QDir().mkpath(QFileInfo(path).path());
    QProcess ffmpeg;
    // ffmpeg's built-in test pattern, 160 by 120 at 25 frames per second, for the given number of
    // seconds; -y overwrites an earlier file.
    ffmpeg.start("ffmpeg", { "-y", "-nostdin", "-loglevel", "error", "-f", "lavfi", "-i",
                               QStringLiteral("testsrc=size=160x120:rate=25:duration=%1").arg(seconds), "-pix_fmt", "yuv420p", path });
    if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitCode() != 0) {
        ADD_FAILURE() << "ffmpeg: " << ffmpeg.readAllStandardError().toStdString();
        // On failure the test is marked failed and an empty path is returned, so callers can go
        // on.
        return {};
    }
    // Returns the resolved path, without symbolic links, for comparison with paths that the screen
    // reports.
    return QFileInfo(path).canonicalFilePath();
}

QString IntakeTest::writePhoto(const QString& relativePath, QColor colour)
{
    const QString path = library + "/" + relativePath;
    QDir().mkpath(QFileInfo(path).path());
    EXPECT_TRUE(solidImage(400, 300, colour).save(path));
    return QFileInfo(path).canonicalFilePath();
}

QStringList IntakeTest::albumFiles() const
{
    // Sorted by name, so comparisons do not depend on the order the directory returns.
    return QDir(library + "/Saved Photos").entryList(QDir::Files, QDir::Name);
}
