/*
 * Checks what the main screen shows when it first loads: how many frames on disk it counts, the
 * looping preview built from them, the starting step and interval preset, and which language its
 * texts use. load() builds the controller from files already on disk, so each test writes its
 * frames first and reads the state afterwards.
 */
#include "MainScreenFixture.h"

#include "MainScreenTexts.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"

#include <QLabel>
#include <cctype>

namespace {

TEST_F(MainScreenTest, CountsFramesInARowFromZero)
{
    // Frame 5 is missing, so counting stops at 5 and frame 6 is never reached. Only the unbroken
    // run from 0 counts.
    writeFrames({ 0, 1, 2, 3, 4, 6 });
    EXPECT_EQ(load().thumNum(), 5);
    EXPECT_EQ(load().step(), 0);
    EXPECT_TRUE(preview()->isAnimating());
}

TEST_F(MainScreenTest, CountStopsAfterIndex99)
{
    // 150 frames exist but the count stops at 100, indices 0 to 99.
    writeFrameRange(0, 149);
    EXPECT_EQ(load().thumNum(), 100);
}

TEST_F(MainScreenTest, NoFramesMeansNoPreview)
{
    EXPECT_EQ(load().thumNum(), 0);
    EXPECT_FALSE(preview()->isAnimating());
    // Even with no frames, the gif's path is set inside the documents folder.
    EXPECT_EQ(load().fileName(), home.documents() + "/Tavik.gif");
}

TEST_F(MainScreenTest, UnreadableFramesCountButAreLeftOutOfThePreview)
{
    writeFrames({ 0, 2 });
    // false writes frame 1 as a file that cannot be read as an image. It still counts, giving 3,
    // but only 2 images join the animation.
    writeFrames({ 1 }, false);
    EXPECT_EQ(load().thumNum(), 3);
    EXPECT_EQ(preview()->animationImages().size(), 2);
    // The pass lasts seconds-per-frame times the count, unreadable frames included.
    EXPECT_FLOAT_EQ(float(preview()->animationDuration()), load().getInterval() * 3.0f);
    EXPECT_EQ(preview()->animationRepeatCount(), 0);
}

TEST_F(MainScreenTest, StartsOnSourceStepWithNormalPresetAndAwardHidden)
{
    writeFrames({ 0, 1 });
    BKViewController& c = load();
    EXPECT_EQ(c.step(), 0);
    EXPECT_FALSE(control<QWidget>("mVideoView")->isHidden());
    EXPECT_TRUE(control<QWidget>("mEffectView")->isHidden());
    // Preset index 1 is Normal, with 0.6 s between extracted frames. Smooth and Rough start
    // unselected.
    EXPECT_EQ(c.selectedInterval(), 1);
    EXPECT_EQ(c.extractInterval(), 0.6f);
    EXPECT_FALSE(button("mSmoothButton")->isSelected());
    EXPECT_TRUE(button("mNormalButton")->isSelected());
    EXPECT_FALSE(button("mRoughButton")->isSelected());
    EXPECT_FALSE(c.needToConvert());
    EXPECT_FALSE(c.justFinished());
    EXPECT_TRUE(button("mGIFAwardSubmitButton")->isHidden());
    EXPECT_TRUE(button("mGIFAwardInfoButton")->isHidden());
    // None of the four orientations lets the screen rotate.
    for (auto orientation : { platform::InterfaceOrientation::Portrait, platform::InterfaceOrientation::PortraitUpsideDown,
             platform::InterfaceOrientation::LandscapeLeft, platform::InterfaceOrientation::LandscapeRight })
        EXPECT_FALSE(c.shouldAutorotateToInterfaceOrientation(orientation));
}

// A LANGUAGE value, and whether the Japanese texts are expected for it.
struct LanguageCase {
    const char* language;
    bool japanese;
};

class MainScreenLanguageTest : public MainScreenTest, public ::testing::WithParamInterface<LanguageCase> {};

TEST_P(MainScreenLanguageTest, TextsFollowTheFirstPreferredLanguage)
{
    // The texts are set during load, so the variable is removed right after it to keep other tests
    // on the default.
    qputenv("LANGUAGE", GetParam().language);
    load();
    qunsetenv("LANGUAGE");
    // 16 texts, each either a button, checked in both its Normal and Highlighted titles, or a
    // label.
    ASSERT_EQ(mainScreenTexts().size(), 16u);
    for (const MainScreenText& text : mainScreenTexts()) {
        const QString expected = GetParam().japanese ? text.japanese : text.english;
        if (text.isButton) {
            auto* b = button(text.outlet);
            ASSERT_NE(b, nullptr) << text.outlet;
            EXPECT_EQ(b->title(platform::Button::State::Normal), expected) << text.outlet;
            EXPECT_EQ(b->title(platform::Button::State::Highlighted), expected) << text.outlet;
        } else {
            auto* l = label(text.outlet);
            ASSERT_NE(l, nullptr) << text.outlet;
            EXPECT_EQ(l->text(), expected) << text.outlet;
        }
    }
}

// Only an exact lowercase "ja" as the first entry of the colon list gives Japanese. "ja_JP", "JA"
// and "ja" in second place all give English.
INSTANTIATE_TEST_SUITE_P(Languages, MainScreenLanguageTest,
    ::testing::Values(LanguageCase { "ja", true }, LanguageCase { "ja:en", true }, LanguageCase { "ja_JP", false },
        LanguageCase { "JA", false }, LanguageCase { "en:ja", false }),
    [](const ::testing::TestParamInfo<LanguageCase>& param) {
        // Test names allow only letters, digits and underscores, so "ja:en" becomes "ja_en".
        std::string name = param.param.language;
        for (char& ch : name)
            ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        return name;
    });

}
