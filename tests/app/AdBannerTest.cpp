#include "MainScreenFixture.h"

#include "platform/ui/Button.h"

namespace {

using AdBannerTest = MainScreenTest;

// The switch from the system banner to the second network's, made once however often the system
// banner fails, and never undone by a later ad of the system banner.
TEST_F(AdBannerTest, FailuresOfTheSystemBannerMakeOneSecondBannerOnThePanel)
{
    BKViewController& screen = load();
    platform::AdBannerView* system = screen.systemAdBanner();
    ASSERT_NE(system, nullptr);
    EXPECT_FALSE(system->isHidden());
    screen.bannerViewDidLoadAd(*system);
    EXPECT_EQ(screen.networkAdBanner(), nullptr) << "a banner that does not fail keeps its place";

    screen.bannerViewDidFailToReceiveAdWithError(*system, "no ad");
    platform::AdNetworkBannerView* second = screen.networkAdBanner();
    ASSERT_NE(second, nullptr);
    for (int i = 0; i < 2; ++i)
        screen.bannerViewDidFailToReceiveAdWithError(*system, "no ad");
    EXPECT_EQ(screen.networkAdBanner(), second);
    EXPECT_EQ(control<QWidget>("mEffectView")->findChildren<platform::AdNetworkBannerView*>().size(), 1);

    ASSERT_EQ(screen.view()->height(), 460);
    EXPECT_EQ(second->parentWidget(), control<QWidget>("mEffectView"));
    EXPECT_EQ(second->geometry(), QRect(0, 359, 320, 50));
    EXPECT_EQ(second->objectName(), "bannerView_");
    EXPECT_EQ(second->adUnitID(), "tavik-main-banner");
    EXPECT_EQ(second->rootViewController(), &screen);
    EXPECT_EQ(second->delegate(), &screen);

    screen.bannerViewDidLoadAd(*system);
    EXPECT_TRUE(system->isHidden());
}

// The second banner lives on the preview-and-speed panel, so it shows on step 1 only; the
// information control shows on every step.
TEST_F(AdBannerTest, SecondBannerShowsOnStepOneOnlyAndTheInformationControlAlways)
{
    writeFrames({ 0, 1 });
    BKViewController& screen = load();
    screen.bannerViewDidFailToReceiveAdWithError(*screen.systemAdBanner(), "no ad");
    QWidget* root = screen.view();
    for (int step : { 0, 1, 2 }) {
        screen.bindStep(step);
        EXPECT_EQ(screen.networkAdBanner()->isVisibleTo(root), step == 1) << step;
        EXPECT_TRUE(button("mInfoButton")->isVisibleTo(root)) << step;
    }
}

}
