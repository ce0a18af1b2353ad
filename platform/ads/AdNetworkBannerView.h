#pragma once

#include "platform/ads/AdNetworkRequest.h"
#include "platform/ads/AdSurface.h"
#include "platform/ui/ViewController.h"

#include <QPointer>

namespace platform {

class AdNetworkBannerView;

// Told on the main thread.
class AdNetworkBannerViewDelegate {
public:
    virtual ~AdNetworkBannerViewDelegate() = default;
    virtual void adBannerDidReceiveAd(AdNetworkBannerView& banner) = 0;
    virtual void adBannerDidFailToReceiveAdWithError(AdNetworkBannerView& banner, const QString& error) = 0;
};

// A banner of the second ad network. loadRequest() asks the network's server (the setting
// "adNetworkURL", with the ad unit and the test devices in the query) for an ad; a tapped ad
// opens in the browser.
class AdNetworkBannerView : public AdSurface {
    Q_OBJECT

public:
    explicit AdNetworkBannerView(const QRect& frame, QWidget* parent = nullptr);

    void setDelegate(AdNetworkBannerViewDelegate* delegate) { mDelegate = delegate; } // not owned
    AdNetworkBannerViewDelegate* delegate() const { return mDelegate; }
    void setAdUnitID(const QString& adUnitID) { mAdUnitID = adUnitID; }
    QString adUnitID() const { return mAdUnitID; }
    // The screen over which what a tapped ad opens would be presented.
    void setRootViewController(ViewController* controller);
    ViewController* rootViewController() const { return mRootViewController; }

    void loadRequest(const AdNetworkRequest& request);
    // The address loadRequest() asks, for the settings' endpoint.
    QUrl requestURL(const AdNetworkRequest& request) const;

private:
    AdNetworkBannerViewDelegate* mDelegate { nullptr };
    QString mAdUnitID;
    QPointer<ViewController> mRootViewController;
};

}
