/*
 * Reviews one movie and keeps its trim. showMovie resets everything to the whole movie and starts
 * a ReviewStills for the path. Every trim change, from a slider or from a caller, goes through
 * setTrim, which clamps both ends, moves both sliders and calls showTrim. showTrim updates the
 * label and asks for the still at the start only when the start has moved. Stills come back
 * through showStill and are dropped unless they match the start set now. movieUsed ends the
 * stills, handing them over first when the movie is untrimmed.
 */
#include "platform/pickers/MovieReviewScreen.h"

#include "platform/media/VideoDuration.h"
#include "platform/pickers/ReviewStills.h"
#include "platform/ui/Slider.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>
#include <QCoreApplication>
#include <algorithm>

namespace platform {
namespace {

// The shortest clip the sliders leave.
constexpr double kShortestClip = 0.1;
// How far an end may sit from 0 or from the duration and still count as untrimmed, so values that
// pass through the sliders as float still read as the movie's own ends.
constexpr double kTolerance = 0.0005;
// The box that the still at the trim's start is shown in.
constexpr int kStillWidth = 300;
constexpr int kStillHeight = 260;

}

MovieReviewScreen::MovieReviewScreen(QWidget* parent)
    : QWidget(parent)
    , mStill(new QLabel(this))
    , mTrimLabel(new QLabel(this))
    , mTrimControls(new QWidget(this))
    , mStartSlider(new Slider(mTrimControls))
    , mEndSlider(new Slider(mTrimControls))
    , mBackButton(new QPushButton(this))
    , mUseButton(new QPushButton(QCoreApplication::translate("MovieReviewScreen", "Use"), this))
{
    setObjectName(QStringLiteral("movieReview"));
    mStill->setObjectName(QStringLiteral("reviewStill"));
    mStill->setAlignment(Qt::AlignCenter);
    mStill->setMinimumSize(1, 1);
    mTrimLabel->setObjectName(QStringLiteral("trimLabel"));
    mTrimLabel->setAlignment(Qt::AlignCenter);
    mStartSlider->setObjectName(QStringLiteral("trimStart"));
    mEndSlider->setObjectName(QStringLiteral("trimEnd"));
    mBackButton->setObjectName(QStringLiteral("reviewBackButton"));
    mUseButton->setObjectName(QStringLiteral("useButton"));

    auto* trimLayout = new QVBoxLayout(mTrimControls);
    trimLayout->setContentsMargins(0, 0, 0, 0);
    trimLayout->addWidget(mStartSlider);
    trimLayout->addWidget(mEndSlider);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(mBackButton);
    buttons->addWidget(mUseButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(mStill, 1);
    layout->addWidget(mTrimLabel);
    layout->addWidget(mTrimControls);
    layout->addLayout(buttons);

    // Each slider sets only its own end and passes the other stored end unchanged, so setTrim's
    // clamping settles any clash: dragging the start past the end pushes the end along.
    connect(mStartSlider, &Slider::valueChangedByUser, this, [this] { setTrim(mStartSlider->value(), mEnd); });
    connect(mEndSlider, &Slider::valueChangedByUser, this, [this] { setTrim(mStart, mEndSlider->value()); });
    connect(mUseButton, &QPushButton::clicked, this, &MovieReviewScreen::useClicked);
    connect(mBackButton, &QPushButton::clicked, this, &MovieReviewScreen::backClicked);
}

MovieReviewScreen::~MovieReviewScreen() = default;

void MovieReviewScreen::showMovie(const QString& path, bool allowsEditing, const QString& backTitle)
{
    mPath = path;
    mDuration = videoDuration(path);
    mStill->clear();
    mStillAsked = -1.0;
    // Assigning replaces the previous movie's ReviewStills, which ends it; stills it still
    // delivers to showStill are dropped when they do not match the current start.
    mStills = std::make_unique<ReviewStills>(path, kStillHeight, [this](double seconds, const QImage& still) { showStill(seconds, still); });
    mBackButton->setText(backTitle);
    // A movie of 0.1 s or less cannot leave a clip of kShortestClip, so it gets no trim controls.
    mTrimControls->setVisible(allowsEditing && mDuration > kShortestClip);
    for (Slider* slider : { mStartSlider, mEndSlider }) {
        slider->setMinimumValue(0.0f);
        slider->setMaximumValue(float(mDuration));
    }
    // Starts at the whole movie; since mStillAsked was just reset to -1, showTrim then asks for
    // the still at 0.
    mStart = 0.0;
    mEnd = mDuration;
    mStartSlider->setValue(0.0f);
    mEndSlider->setValue(float(mDuration));
    showTrim();
}

void MovieReviewScreen::setTrim(double start, double end)
{
    // The bounds are built so the low one never exceeds the high one, which std::clamp needs.
    // Example, duration 5, start 4.95, end 3: start is held to 4.9, and end to at least min(5,
    // 5.0), so it becomes 5.0.
    start = std::clamp(start, 0.0, std::max(0.0, mDuration - kShortestClip));
    end = std::clamp(end, std::min(mDuration, start + kShortestClip), mDuration);
    mStart = start;
    mEnd = end;
    mStartSlider->setValue(float(start));
    mEndSlider->setValue(float(end));
    showTrim();
}

bool MovieReviewScreen::isTrimmed() const
{
    // Untrimmed only when both ends lie within kTolerance of the movie's own ends.
    return mStart > kTolerance || mEnd < mDuration - kTolerance;
}

void MovieReviewScreen::movieUsed()
{
    if (!mStills)
        return;
    // Only an untrimmed movie passes on what the review learned; a trimmed one just drops its
    // stills.
    if (!isTrimmed())
        mStills->handOver();
    mStills.reset();
}

void MovieReviewScreen::showTrim()
{
    mTrimLabel->setText(QString::asprintf("%.1f s – %.1f s", mStart, mEnd));
    // Moving only the end leaves the start as it was, so no second still is decoded for it.
    if (mStills && mStart != mStillAsked) {
        mStillAsked = mStart;
        mStills->request(mStart);
    }
}

void MovieReviewScreen::showStill(double seconds, const QImage& still)
{
    // A still for an earlier start arrives late and is ignored; the one for the current start was
    // already asked for.
    if (seconds != mStart)
        return;  // the still for the start now set is on its way
    if (still.isNull())
        mStill->clear();
    else
        mStill->setPixmap(QPixmap::fromImage(still.scaled(QSize(kStillWidth, kStillHeight), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

}
