// The frame store's preview on the main screen.
#include "BKViewController.h"

#include "FrameStore.h"
#include "platform/core/MainThread.h"
#include "platform/ui/ImageView.h"

#include <QImageReader>

void BKViewController::loadThumbs()
{
    if (HUD) {
        HUD->setMode(platform::ProgressOverlay::Mode::Determinate);
        HUD->setLabelText(QStringLiteral("Loading Previews"));
    }
    QList<QImage> images;
    for (int32_t i = 0; i < mThumNum; ++i) {
        if (HUD)
            HUD->setProgress(float(i + 1) / float(mThumNum));
        QImageReader reader(FrameStore::framePath(i));
        reader.setAutoTransform(true);
        const QImage image = reader.read();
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
