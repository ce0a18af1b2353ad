// The system ad banner and, once it has failed, the second ad network's banner.
#include "BKViewController.h"

#include "platform/core/Log.h"
#include "platform/core/Settings.h"

#include <QJsonArray>

void BKViewController::bannerViewDidLoadAd(platform::AdBannerView&)
{
    platform::logLine(QStringLiteral("iAd loaded"));
}

// The system banner is cancelled and hidden before the network banner is made to take its place.
void BKViewController::bannerViewDidFailToReceiveAdWithError(platform::AdBannerView&, const QString&)
{
    platform::logLine(QStringLiteral("iAd failed to receive ad"));
    mIAD->cancelBannerViewAction();
    mIAD->setHidden(true);
    createAdBanner();
}

void BKViewController::createAdBanner()
{
    // Only one network banner exists at a time, so a repeated failure does nothing while the first
    // banner still exists.
    if (bannerView_)
        return;
    // The banner's top is 50 + 51 above the view's bottom. With a view height of 480, the top is
    // 480 - 50 - 51 = 379.
    const float height = float(view()->height());
    auto banner = std::make_unique<platform::AdNetworkBannerView>(QRect(0, int(height - 50.0f - 51.0f), 320, 50));
    bannerView_ = banner.get();
    bannerView_->setObjectName(QStringLiteral("bannerView_")); // the automation finds it by its field's name
    bannerView_->setDelegate(this);
    bannerView_->setAdUnitID(platform::Settings::string(QStringLiteral("adUnitIdentifier")));
    bannerView_->setRootViewController(this);
    banner->setParent(mEffectView);
    // Released only after setParent(), so the unique_ptr still frees the banner if anything before
    // that throws.
    banner.release(); // the panel owns it from here on
    bannerView_->raise();
    bannerView_->show();

    platform::AdNetworkRequest request = platform::AdNetworkRequest::request();
    QStringList testDevices;
    // Test devices come from the adTestDevices setting. An entry that is not a JSON string adds an
    // empty string.
    for (const QJsonValue& device : platform::Settings::value(QStringLiteral("adTestDevices")).toArray())
        testDevices << device.toString();
    request.setTestDevices(testDevices);
    bannerView_->loadRequest(request);
}

void BKViewController::adBannerDidReceiveAd(platform::AdNetworkBannerView&)
{
    platform::logLine(QStringLiteral("Ad network banner received an ad"));
}

void BKViewController::adBannerDidFailToReceiveAdWithError(platform::AdNetworkBannerView&, const QString& error)
{
    platform::logLine(QStringLiteral("Ad network banner failed to receive an ad: %1").arg(platform::logExcerpt(error)));
}
