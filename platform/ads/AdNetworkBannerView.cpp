/*
 * A second-network banner that builds its request address from the settings, the ad unit and the
 * test devices, and reports the fetch result to its delegate. Unlike AdBannerView, it fetches only
 * when loadRequest is called.
 */
#include "platform/ads/AdNetworkBannerView.h"

#include "platform/core/Settings.h"
#include "platform/ui/ViewController.h"

#include <QUrlQuery>

namespace platform {

AdNetworkBannerView::AdNetworkBannerView(const QRect& frame, QWidget* parent)
    : AdSurface(parent)
{
    setGeometry(frame);
}

void AdNetworkBannerView::setRootViewController(ViewController* controller)
{
    mRootViewController = controller;
}

QUrl AdNetworkBannerView::requestURL(const AdNetworkRequest& request) const
{
    QUrl url(Settings::string(QStringLiteral("adNetworkURL")));
    // An empty address is returned as it is, and fetchAd then fails with no endpoint set.
    if (url.isEmpty())
        return {};
    QUrlQuery query(url);
    query.addQueryItem(QStringLiteral("adUnitID"), mAdUnitID);
    // Each device becomes its own repeated testDevice item, appended after any query the setting
    // already carries.
    for (const QString& device : request.testDevices())
        query.addQueryItem(QStringLiteral("testDevice"), device);
    url.setQuery(query);
    return url;
}

void AdNetworkBannerView::loadRequest(const AdNetworkRequest& request)
{
    requestAd(requestURL(request), [this](bool received, const QString& error) {
        if (!mDelegate)
            return;
        if (received)
            mDelegate->adBannerDidReceiveAd(*this);
        else
            mDelegate->adBannerDidFailToReceiveAdWithError(*this, error);
    });
}

}
