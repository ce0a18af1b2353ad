/*
 * A banner that fetches its ad once, when first shown, and passes the fetch's outcome to its
 * delegate.
 */
#include "platform/ads/AdBannerView.h"

#include "platform/core/Settings.h"
#include "platform/ui/InterfaceLoader.h"

namespace platform {

AdBannerView::AdBannerView(QWidget* parent)
    : AdSurface(parent)
{
}

void AdBannerView::showEvent(QShowEvent* event)
{
    AdSurface::showEvent(event);
    // loadAd sets mAsked, so a loadAd before the first show stops the automatic request.
    if (!mAsked)
        loadAd();
}

void AdBannerView::loadAd()
{
    mAsked = true;
    requestAd(QUrl(Settings::string(QStringLiteral("adBannerURL"))), [this](bool received, const QString& error) {
        // The delegate is read when the answer arrives; with none set, the ad still shows but
        // nobody is told.
        if (!mDelegate)
            return;
        if (received)
            mDelegate->bannerViewDidLoadAd(*this);
        else
            mDelegate->bannerViewDidFailToReceiveAdWithError(*this, error);
    });
}

void registerAdInterfaceClasses()
{
    registerInterfaceClass(QStringLiteral("platform::AdBannerView"), [](QWidget* parent) { return new AdBannerView(parent); });
}

}
