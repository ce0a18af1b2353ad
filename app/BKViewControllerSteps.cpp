// Steps, interval presets and the speed slider of the main screen.
#include "BKViewController.h"

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Slider.h"
#include "platform/ui/View.h"

#include <QLabel>
#include <array>

namespace {
// Seconds between stills for smooth, normal and rough. A 10 s video at 0.6 s gives 16 frames
// (16.67 truncated). At 0.07 s it would give 142, which is capped at 40.
constexpr std::array<float, 3> kPresetSeconds { 0.07f, 0.6f, 0.9f };
}

void BKViewController::bindStep(int32_t step)
{
    mStep = step;
    // With no frames, every step falls back to 0.
    if (mThumNum == 0)
        mStep = 0;
    // A value out of range is still stored but changes no view.
    if (mStep < 0 || mStep > 2)
        return;

    const std::array<platform::Button*, 3> tabs { mTakeMovieButton, mEffectsButton, mShareButton };
    const std::array<QWidget*, 3> panels { mVideoView, mEffectView, mShareView };
    const std::array<platform::ImageView*, 3> highlights { mTakeMovieImageView, mEffectsImageView, mShareImageView };
    // The current tab's button is disabled while its panel and highlight show. The other tabs get
    // the reverse.
    for (int i = 0; i < 3; ++i) {
        const bool current = i == mStep;
        platform::setUserInteractionEnabled(tabs[i], !current);
        panels[i]->setHidden(!current);
        highlights[i]->setHidden(!current);
    }
}

void BKViewController::movieClick(QObject*)
{
    bindStep(0);
}

void BKViewController::effectClicked(QObject*)
{
    bindStep(1);
}

void BKViewController::bindButtons(int32_t preset)
{
    // Stored even when out of range, but only 0 to 2 change the extract interval and the buttons.
    mSelectedInterval = preset;
    if (preset < 0 || preset > 2)
        return;
    mExtractInterval = kPresetSeconds[size_t(preset)];
    const std::array<platform::Button*, 3> buttons { mSmoothButton, mNormalButton, mRoughButton };
    for (int i = 0; i < 3; ++i)
        buttons[i]->setSelected(i == preset);
}

void BKViewController::smoothClicked(QObject*)
{
    bindButtons(0);
}

void BKViewController::normalClicked(QObject*)
{
    bindButtons(1);
}

void BKViewController::roughClicked(QObject*)
{
    bindButtons(2);
}

void BKViewController::sliderChanged(QObject*)
{
    // Replays the preview at the new speed and marks the GIF for a rebuild.
    loadThumbs();
    mSecLabel->setText(QString::asprintf("%d", int(mSlider->value())));
    mNeedToConvert = true;
}

float BKViewController::getInterval()
{
    // A higher slider gives a shorter interval. With a maximum of 14, a value of 14 gives 1/15 ≈
    // 0.067 s and a value of 0 gives 1 s.
    const float maximumPlusOne = mSlider->maximumValue() + 1.0f;
    const float remaining = maximumPlusOne - mSlider->value();
    return remaining / 15.0f;
}

platform::ProgressOverlay* BKViewController::makeOverlay()
{
    // Each call makes a new overlay and replaces the HUD pointer.
    HUD = platform::ProgressOverlay::createOver(view());
    HUD->setDimBackground(true);
    HUD->setDelegate(this);
    return HUD;
}

void BKViewController::showOverlayStage(platform::ProgressOverlay::Mode mode, const QString& label)
{
    // Without an overlay, a stage call does nothing.
    if (!HUD)
        return;
    HUD->setMode(mode);
    HUD->setLabelText(label);
}

void BKViewController::overlayWasHidden(platform::ProgressOverlay*)
{
    if (HUD) {
        HUD->removeFromSuperview();
        HUD = nullptr;
    }
    // After extraction the screen is still on step 0, so it moves to the effects tab. If no frames
    // were made, bindStep keeps it on step 0.
    if (mStep == 0)
        bindStep(1);
}
