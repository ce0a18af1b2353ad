/*
 * Checks how the three-step main screen lays itself out for each step, how the interval presets
 * and the slider set the extraction and playback timing, and when the overlay ending moves it on.
 * A step index picks one entry from each of the three parallel name arrays, and expectScreenOnStep
 * checks tab, panel and highlight for every index against the current one.
 */
#include "MainScreenFixture.h"

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Slider.h"
#include "platform/ui/View.h"

#include <QLabel>

namespace {

// Entry i of each array belongs to step i: source, effects, share.
const char* const kTabs[] = { "mTakeMovieButton", "mEffectsButton", "mShareButton" };
const char* const kPanels[] = { "mVideoView", "mEffectView", "mShareView" };
const char* const kHighlights[] = { "mTakeMovieImageView", "mEffectsImageView", "mShareImageView" };

class StepsTest : public MainScreenTest {
protected:
    void expectScreenOnStep(int step)
    {
        for (int i = 0; i < 3; ++i) {
            const bool current = i == step;
            // The current tab stays visible and enabled but takes no touches, while the other tabs
            // take them.
            EXPECT_EQ(platform::isUserInteractionEnabled(button(kTabs[i])), !current) << kTabs[i];
            EXPECT_FALSE(button(kTabs[i])->isHidden()) << kTabs[i];
            EXPECT_TRUE(button(kTabs[i])->isEnabled()) << kTabs[i];
            EXPECT_EQ(control<QWidget>(kPanels[i])->isHidden(), !current) << kPanels[i];
            EXPECT_EQ(control<QWidget>(kHighlights[i])->isHidden(), !current) << kHighlights[i];
        }
    }
};

TEST_F(StepsTest, WithoutFramesEveryRequestGivesTheSourceStep)
{
    BKViewController& c = load();
    // Without frames, any requested step falls back to 0, even 5, which lies outside the three
    // steps.
    for (int asked : { 1, 2, 0, 5 }) {
        c.bindStep(asked);
        EXPECT_EQ(c.step(), 0) << asked;
        expectScreenOnStep(0);
    }
}

TEST_F(StepsTest, WithFramesEachStepLaysOutItsTabPanelAndHighlight)
{
    writeFrames({ 0 });
    BKViewController& c = load();
    for (int step : { 1, 2, 0 }) {
        c.bindStep(step);
        EXPECT_EQ(c.step(), step);
        expectScreenOnStep(step);
    }
    // effectClicked lays out step 1 in the same way as bindStep(1).
    c.effectClicked(nullptr);
    expectScreenOnStep(1);
    // With frames, step 5 is stored as asked, but the screen keeps step 1's layout, since no tab
    // matches 5.
    c.bindStep(5);
    EXPECT_EQ(c.step(), 5);
    expectScreenOnStep(1);
}

TEST_F(StepsTest, PresetsSetTheIntervalAndSelection)
{
    struct Preset {
        int index;
        float seconds;
        const char* button;
    };
    BKViewController& c = load();
    // Index 0 is Smooth at 0.07 s, 2 is Rough at 0.9 s, and 1 is Normal at 0.6 s. Normal comes
    // last, so the out-of-range check below starts from it.
    for (const Preset& p : { Preset { 0, 0.07f, "mSmoothButton" }, Preset { 2, 0.9f, "mRoughButton" }, Preset { 1, 0.6f, "mNormalButton" } }) {
        c.bindButtons(p.index);
        EXPECT_EQ(c.selectedInterval(), p.index);
        EXPECT_EQ(c.extractInterval(), p.seconds);
        for (const char* name : { "mSmoothButton", "mNormalButton", "mRoughButton" })
            EXPECT_EQ(button(name)->isSelected(), std::string(name) == p.button) << name;
    }
    // Index 5 is stored, while the interval and the selected button stay as Normal left them, and
    // the gif is not marked stale.
    c.bindButtons(5);
    EXPECT_EQ(c.selectedInterval(), 5);
    EXPECT_EQ(c.extractInterval(), 0.6f);
    EXPECT_TRUE(button("mNormalButton")->isSelected());
    EXPECT_FALSE(c.needToConvert());
}

TEST_F(StepsTest, SecondsPerFrameComeFromTheSliderIn32BitFloat)
{
    BKViewController& c = load();
    platform::Slider* s = slider();
    s->setMaximumValue(30.0f);
    s->setValue(30.0f);
    // Compared as exact 32-bit floats, so at 30 of 30 the result must equal the float nearest
    // 1/15.
    EXPECT_EQ(c.getInterval(), 1.0f / 15.0f);
    EXPECT_EQ(c.getInterval(), 0.06666667f);
    s->setValue(28.0f);
    EXPECT_EQ(c.getInterval(), 0.2f);
}

TEST_F(StepsTest, SliderShowsItsTruncatedValueAndMarksTheGifStale)
{
    writeFrames({ 0, 1 });
    BKViewController& c = load();
    platform::Slider* s = slider();
    s->setMinimumValue(0.0f);
    // slideTo moves the slider as a user would. The label drops the fraction (12.9 shows "12"),
    // the gif is marked for conversion, and the preview lasts the interval times the 2 frames.
    for (auto [value, shown] : { std::pair { 12.9f, "12" }, std::pair { 0.5f, "0" } }) {
        s->slideTo(value);
        EXPECT_EQ(label("mSecLabel")->text(), shown);
        EXPECT_TRUE(c.needToConvert());
        EXPECT_DOUBLE_EQ(preview()->animationDuration(), double(c.getInterval() * 2.0f));
    }
}

TEST_F(StepsTest, OverlayEndAsksForThePreviewOnlyFromTheSourceStep)
{
    writeFrames({ 0 });
    BKViewController& c = load();
    // From step 0 with frames, the overlay ending moves to step 1. From step 2 or step 5 it leaves
    // the step alone.
    c.overlayWasHidden(nullptr);
    EXPECT_EQ(c.step(), 1);
    c.bindStep(2);
    c.overlayWasHidden(nullptr);
    EXPECT_EQ(c.step(), 2);
    c.bindStep(5);
    c.overlayWasHidden(nullptr);
    EXPECT_EQ(c.step(), 5);
}

}
