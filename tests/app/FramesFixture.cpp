/*
 * Helpers for the frame tests. They set the main screen's pick state directly through a friend
 * accessor, then call viewDidAppear as if the screen had come back from a picker. After that they
 * spin the event loop until PendingWork reports nothing in flight. Frame files are reached through
 * FrameStore::framePath and read through the platform file helpers, which give empty data when a
 * file cannot be read.
 */
#include "FramesFixture.h"

#include "FrameStore.h"
#include "platform/core/AppHome.h"
#include "platform/core/Files.h"
#include "platform/core/PendingWork.h"
#include "platform/pickers/PickerInfoKeys.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

void BKViewControllerTestAccess::pickVideo(BKViewController& c, const QUrl& videoURL)
{
    // A video pick clears any earlier photos, and the photo pick below clears the URL, so exactly
    // one source is set. mJustPicked is set so the next appearance of the screen treats this as a
    // new pick.
    c.mVideoURL = videoURL;
    c.mMultipleImages.clear();
    c.mJustPicked = true;
}

void BKViewControllerTestAccess::pickPhotos(BKViewController& c, QList<QVariantMap> photos)
{
    c.mVideoURL = QUrl();
    c.mMultipleImages = std::move(photos);
    c.mJustPicked = true;
}

void FramesTest::runUntilIdle()
{
    QElapsedTimer clock;
    clock.start();
    // Gives up after two minutes; ASSERT_LT returns from this function and records a failure. Each
    // round handles events for at most 20 ms and then sleeps 1 ms.
    while (platform::PendingWork::count() > 0) {
        ASSERT_LT(clock.elapsed(), 120000) << "the screen's work did not finish";
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(1);
    }
    // One more pass delivers events posted by the last piece of work to finish.
    QCoreApplication::processEvents();
}

void FramesTest::extractVideo(const QString& path, int preset)
{
    BKViewController& c = load();
    // Binds the preset before the pick, so extraction uses that preset's settings.
    c.bindButtons(preset);
    BKViewControllerTestAccess::pickVideo(c, QUrl::fromLocalFile(path));
    c.viewDidAppear(false);
    runUntilIdle();
}

void FramesTest::extractPhotos(const QList<QImage>& photos)
{
    BKViewController& c = load();
    QList<QVariantMap> records;
    for (const QImage& photo : photos)
        records.append(photoRecord(photo));
    BKViewControllerTestAccess::pickPhotos(c, records);
    c.viewDidAppear(false);
    runUntilIdle();
}

QVariantMap FramesTest::photoRecord(const QImage& image)
{
    // A photo record is a map with only the original image under the picker's key.
    return { { platform::UIImagePickerControllerOriginalImage, image } };
}

QImage FramesTest::solidImage(int width, int height, QColor colour)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

QByteArray FramesTest::frameBytes(int index) const
{
    // A missing or unreadable frame gives empty bytes instead of a failure.
    return platform::files::readAll(FrameStore::framePath(index)).value_or(QByteArray());
}

QImage FramesTest::frameImage(int index) const
{
    return QImage(FrameStore::framePath(index));
}

bool FramesTest::frameExists(int index) const
{
    return platform::files::exists(FrameStore::framePath(index));
}

QString FramesTest::logText() const
{
    return QString::fromUtf8(platform::files::readAll(platform::AppHome::logsPath() + "/tavik.log").value_or(QByteArray()));
}
