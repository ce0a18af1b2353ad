/*
 * Shows either a still image or, while its timer runs, a frame animation. startAnimating spreads
 * one pass over the frames, and each timer tick moves one frame on, counting finished passes
 * against the repeat count. Stopping, whether by a call or by reaching the count, brings the still
 * image back.
 */
#include "platform/ui/ImageView.h"

#include <QPixmap>
#include <cmath>

namespace platform {

ImageView::ImageView(QWidget* parent)
    : QLabel(parent)
{
    setAlignment(Qt::AlignCenter);
    setScaledContents(true);
    mTimer.setTimerType(Qt::PreciseTimer);
    connect(&mTimer, &QTimer::timeout, this, &ImageView::advance);
}

void ImageView::setImage(const QImage& image)
{
    mImage = image;
    if (!isAnimating())
        showStill();
}

void ImageView::setAnimationImages(QList<QImage> images)
{
    // Replacing the frames stops any running animation, so advance never steps through the new
    // list from an old position.
    stopAnimating();
    mFrames = std::move(images);
}

void ImageView::startAnimating()
{
    if (mFrames.isEmpty())
        return;
    // Example: 1.5 s over 30 frames gives 0.05 s per frame, which is a 50 ms interval. With no
    // duration set, each frame gets a thirtieth of a second.
    const double perFrame = mDuration > 0 ? mDuration / double(mFrames.size()) : 1.0 / 30.0;
    mFrameIndex = 0;
    mPassesDone = 0;
    showFrame(0);
    // The interval is rounded to whole milliseconds and kept at least 1, because a 0 ms QTimer
    // fires on every pass of the event loop.
    mTimer.start(std::max(1, int(std::lround(perFrame * 1000.0))));
}

void ImageView::stopAnimating()
{
    mTimer.stop();
    showStill();
}

void ImageView::advance()
{
    if (++mFrameIndex >= mFrames.size()) {
        mFrameIndex = 0;
        // A repeat count of 0 never stops. With a count of 2, the second wrap back to frame 0
        // stops the animation.
        if (mRepeatCount > 0 && ++mPassesDone >= mRepeatCount) {
            stopAnimating();
            return;
        }
    }
    showFrame(mFrameIndex);
}

void ImageView::showFrame(int index)
{
    setPixmap(QPixmap::fromImage(mFrames.at(index)));
}

void ImageView::showStill()
{
    if (mImage.isNull())
        clear();
    else
        setPixmap(QPixmap::fromImage(mImage));
}

}
