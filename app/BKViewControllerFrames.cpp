// Turning the picked video or photos into the frame store, and the frame store's preview.
#include "BKViewController.h"

#include "FrameStore.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/core/MainThread.h"
#include "platform/media/ImageFiles.h"
#include "platform/media/ImageOps.h"
#include "platform/media/JpegEncoder.h"
#include "platform/media/VideoDuration.h"
#include "platform/media/VideoStillSeries.h"
#include "platform/pickers/PickerInfoKeys.h"
#include "platform/ui/ImageView.h"

#include <QImage>
#include <QRectF>
#include <cmath>

namespace {

constexpr int32_t kMostFrames = 40;
constexpr int kFrameSide = 320;

// Only files on this machine are opened; any other address gives no video.
QString localVideoPath(const QUrl& videoURL)
{
    return videoURL.isLocalFile() ? videoURL.toLocalFile() : QString();
}

// Whole seconds of the duration over the interval, in 32-bit float, truncated and capped.
int32_t frameCountFor(double duration, float interval)
{
    if (!std::isfinite(duration) || duration <= 0.0)
        return 0;
    const float wholeSeconds = float(std::trunc(duration));
    const float count = wholeSeconds / interval;
    if (!(count < float(kMostFrames)))
        return std::isnan(count) ? 0 : kMostFrames;
    return int32_t(count);
}

// The square kept from a frame: a quarter of the long side in, not centred.
QRectF squareToKeep(int width, int height)
{
    if (width > height)
        return QRectF(double(float(width) * 0.25f), 0.0, height, height);
    if (width < height)
        return QRectF(0.0, double(float(height) * 0.25f), width, width);
    return QRectF(0.0, 0.0, height, height);
}

// The square kept from an image, at the frame store's size. A frame that is already square at
// that size comes back unchanged.
QImage squareFrame(const QImage& image)
{
    const QImage square = platform::cropImage(image, squareToKeep(image.width(), image.height()));
    return platform::scaleImage(square, QSize(kFrameSide, kFrameSide));
}

}

void BKViewController::viewDidAppear(bool animated)
{
    platform::ViewController::viewDidAppear(animated);
    if (mJustPicked) {
        const QUrl videoURL = mVideoURL;
        mNeedToConvert = true;
        makeOverlay();
        if (!videoURL.isEmpty())
            HUD->showWhileExecuting([this] { prepareThumbs(); }, true);
        else
            HUD->showWhileExecuting([this] { prepareThumbsFromPhotoAlbum(); }, true);
    }
    if (mJustFinished)
        checkFeedback();
    mJustPicked = false;
    mJustFinished = false;
}

void BKViewController::prepareThumbs()
{
    mThumNum = saveThumbs(mVideoURL);
    loadThumbs();
}

int32_t BKViewController::saveThumbs(const QUrl& videoURL)
{
    showOverlayStage(platform::ProgressOverlay::Mode::Determinate, QStringLiteral("Extracting Images"));
    const QString path = localVideoPath(videoURL);
    const double duration = path.isEmpty() ? 0.0 : platform::videoDuration(path);
    const int32_t count = frameCountFor(duration, mExtractInterval);
    if (duration == 0.0 || count == 0) {
        platform::logLine(QStringLiteral("DURATION OR MAX COUNT IS 0 - RETURN"));
        return 0;
    }

    QList<double> times;
    for (int32_t m = 0; m < count; ++m)
        times.append(double(float(m) * mExtractInterval));
    // Each still comes scaled to the frame size on its shorter side in the pass that converts the
    // decoder's picture, and is cut on the thread that decoded it; saveImage then finds a square of
    // the frame store's size and writes it as it is.
    platform::VideoStillSeries stills(path, times, squareFrame, kFrameSide);
    for (int32_t m = 0; m < count; ++m) {
        if (HUD)
            HUD->setProgress(float(m + 1) / float(count));
        const double time = times.at(m);
        const QImage still = stills.take(m);
        if (still.isNull())
            platform::logLine(QStringLiteral("No still at %1 s of %2: frame %3 left as it was").arg(time).arg(platform::logExcerpt(path)).arg(m));
        saveImage(still.isNull() ? nullptr : &still, FrameStore::framePath(m));
    }
    mThumNum = count;
    cleanUpGarbage(count);
    return count;
}

void BKViewController::prepareThumbsFromPhotoAlbum()
{
    showOverlayStage(platform::ProgressOverlay::Mode::Determinate, QStringLiteral("Extracting Images"));
    const int32_t total = int32_t(std::min<qsizetype>(mMultipleImages.size(), kMostFrames));
    int32_t i = 0;
    for (const QVariantMap& record : mMultipleImages) {
        if (i >= kMostFrames)
            break;
        const QVariant value = record.value(platform::UIImagePickerControllerOriginalImage);
        const QImage image = value.canConvert<QImage>() ? value.value<QImage>() : QImage();
        if (image.isNull())
            platform::logLine(QStringLiteral("Photo %1 holds no image: frame %1 left as it was").arg(i));
        saveImage(image.isNull() ? nullptr : &image, FrameStore::framePath(i));
        if (HUD)
            HUD->setProgress(float(i + 1) / float(total));
        ++i;
    }
    mThumNum = total;
    cleanUpGarbage(total);
    loadThumbs();
}

void BKViewController::saveImage(const QImage* image, const QString& thumName)
{
    if (!image || image->isNull())
        return;
    const auto jpeg = platform::jpegRepresentation(squareFrame(*image), 1.0);
    if (!jpeg) {
        platform::logLine(QStringLiteral("Could not encode frame %1").arg(thumName));
        return;
    }
    // Frames are working files that the next extraction writes again, so they are not synced.
    QString error;
    if (!platform::files::writeReplacing(thumName, *jpeg, &error))
        platform::logLine(QStringLiteral("Could not write frame %1: the earlier file stays (%2)").arg(thumName, error));
}

void BKViewController::cleanUpGarbage(int32_t firstIndex)
{
    for (int32_t i = firstIndex; i <= FrameStore::kLastIndex; ++i) {
        const QString path = FrameStore::framePath(i);
        if (!platform::files::exists(path))
            break;
        platform::files::remove(path);
    }
}

void BKViewController::loadThumbs()
{
    showOverlayStage(platform::ProgressOverlay::Mode::Determinate, QStringLiteral("Loading Previews"));
    QList<QImage> images;
    for (int32_t i = 0; i < mThumNum; ++i) {
        if (HUD)
            HUD->setProgress(float(i + 1) / float(mThumNum));
        const QImage image = platform::readImageFile(FrameStore::framePath(i));
        if (!image.isNull())
            images.append(image);
    }
    const double duration = double(getInterval() * float(mThumNum));
    platform::runOnMainAndWait([&] {
        mImageView->setAnimationImages(std::move(images));
        mImageView->setAnimationDuration(duration);
        mImageView->setAnimationRepeatCount(0);
        mImageView->startAnimating();
    });
}
