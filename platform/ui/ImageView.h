#pragma once

#include <QImage>
#include <QLabel>
#include <QList>
#include <QTimer>

namespace platform {

// Shows one image, or plays a list of images as a frame animation: one pass lasts
// `animationDuration` seconds, repeated `animationRepeatCount` times (0 = endlessly).
class ImageView : public QLabel {
    Q_OBJECT

public:
    explicit ImageView(QWidget* parent = nullptr);

    void setImage(const QImage& image);
    void setAnimationImages(QList<QImage> images);
    const QList<QImage>& animationImages() const { return mFrames; }
    void setAnimationDuration(double seconds) { mDuration = seconds; }
    double animationDuration() const { return mDuration; }
    void setAnimationRepeatCount(int count) { mRepeatCount = count; }
    int animationRepeatCount() const { return mRepeatCount; }
    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return mTimer.isActive(); }
    // Index of the frame on screen while animating, -1 otherwise.
    int currentFrameIndex() const { return isAnimating() ? mFrameIndex : -1; }

private:
    void showFrame(int index);
    void advance();
    void showStill();

    QImage mImage;
    QList<QImage> mFrames;
    double mDuration { 0.0 };
    int mRepeatCount { 0 };
    int mFrameIndex { 0 };
    int mPassesDone { 0 };
    QTimer mTimer;
};

}
