#pragma once

#include <QWidget>
#include <memory>

class QLabel;
class QPushButton;

namespace platform {

class Slider;
class ReviewStills;

// Shows a picked or recorded movie before it is used; when editing is allowed, two sliders set
// where the clip starts and ends. The trim works as soon as the movie is shown; the still at the
// clip's start is decoded in the background and shows when it is ready.
class MovieReviewScreen : public QWidget {
    Q_OBJECT

public:
    explicit MovieReviewScreen(QWidget* parent = nullptr);
    ~MovieReviewScreen() override;

    void showMovie(const QString& path, bool allowsEditing, const QString& backTitle);
    QString moviePath() const { return mPath; }
    double duration() const { return mDuration; }
    double trimStart() const { return mStart; }
    double trimEnd() const { return mEnd; }
    // Sets both ends as the sliders would (kept in the movie, the end after the start).
    void setTrim(double start, double end);
    bool isTrimmed() const;
    // The movie is used: when untrimmed, what was learned while reviewing it (the file open, its
    // first frame decoded) goes to the next reader of it; the review's stills end.
    void movieUsed();

signals:
    void useClicked();
    void backClicked();

private:
    void showTrim();
    void showStill(double seconds, const QImage& still);

    QString mPath;
    double mDuration { 0.0 };
    double mStart { 0.0 };
    double mEnd { 0.0 };
    double mStillAsked { -1.0 };  // the start whose still was asked for last
    std::unique_ptr<ReviewStills> mStills;
    QLabel* mStill;
    QLabel* mTrimLabel;
    QWidget* mTrimControls;
    Slider* mStartSlider;
    Slider* mEndSlider;
    QPushButton* mBackButton;
    QPushButton* mUseButton;
};

}
