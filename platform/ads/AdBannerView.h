#pragma once

#include "platform/ads/AdSurface.h"

namespace platform {

class AdBannerView;

// Told on the main thread.
class AdBannerViewDelegate {
public:
    virtual ~AdBannerViewDelegate() = default;
    virtual void bannerViewDidLoadAd(AdBannerView& banner) = 0;
    virtual void bannerViewDidFailToReceiveAdWithError(AdBannerView& banner, const QString& error) = 0;
};

// The system's ad banner. It asks the ad server of the setting "adBannerURL" for an ad when it
// first shows, and tells its delegate whether one came; a tapped ad opens in the browser.
class AdBannerView : public AdSurface {
    Q_OBJECT

public:
    explicit AdBannerView(QWidget* parent = nullptr);

    void setDelegate(AdBannerViewDelegate* delegate) { mDelegate = delegate; } // not owned
    AdBannerViewDelegate* delegate() const { return mDelegate; }
    bool isBannerLoaded() const { return hasAd(); }

    // Ends the full-screen action of a tapped ad. A tap here hands the ad to the browser, so no
    // such action ever runs inside the program.
    void cancelBannerViewAction() {}

    // Asks for a new ad now.
    void loadAd();

protected:
    void showEvent(QShowEvent* event) override;

private:
    AdBannerViewDelegate* mDelegate { nullptr };
    bool mAsked { false };
};

// Lets interface files place the banner as "platform::AdBannerView".
void registerAdInterfaceClasses();

}
