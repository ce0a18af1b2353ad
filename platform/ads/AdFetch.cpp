/*
 * Fetches an ad in two GETs, first the JSON description from the endpoint and then the picture it
 * names. The one `done` callback reports either the finished ad or the first failure.
 */
#include "platform/ads/AdFetch.h"

#include "platform/core/MainThread.h"
#include "platform/net/HttpRequest.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace platform {
namespace {

// Each of the two requests gets its own 30 seconds, so a whole fetch can take up to 60.
constexpr int kAdTimeOutSeconds = 30;

void fail(const AdFetchDone& done, const QString& error)
{
    done(std::nullopt, error);
}

// Starts a GET of `url`; `received` gets the body of a 200 answer, anything else fails `done`.
void get(const QUrl& url, const AdFetchDone& done, std::function<void(const QByteArray& body)> received)
{
    auto request = HttpRequest::requestWithURL(url);
    request->setTimeOutSeconds(kAdTimeOutSeconds);
    request->setCompletionBlock([done, received](HttpRequest& finished) {
        // Any status but 200 fails and names the code, e.g. "the ad server answered 404".
        if (finished.responseStatusCode() != 200)
            fail(done, QStringLiteral("the ad server answered %1").arg(finished.responseStatusCode()));
        else
            received(finished.responseData());
    });
    request->setFailedBlock([done](HttpRequest& failed) {
        fail(done, failed.error().value_or(QStringLiteral("no answer from the ad server")));
    });
    request->startAsynchronous();
}

bool isWebAddress(const QUrl& url)
{
    return url.isValid() && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"));
}

}

void fetchAd(const QUrl& endpoint, AdFetchDone done)
{
    if (endpoint.isEmpty()) {
        // Posted through runOnMain, so `done` runs on the main thread on this path as well.
        runOnMain([done] { fail(done, QStringLiteral("no ad endpoint is set")); });
        return;
    }
    get(endpoint, done, [endpoint, done](const QByteArray& body) {
        // A body that is not a JSON object yields an empty object, whose missing fields then fail
        // the check below.
        const QJsonObject ad = QJsonDocument::fromJson(body).object();
        // Only the picture's address is resolved against the endpoint: with an endpoint path
        // /ads/next, "img/a.png" becomes /ads/img/a.png. The click address must already be
        // absolute.
        const QUrl imageURL = endpoint.resolved(QUrl(ad.value(QStringLiteral("imageURL")).toString()));
        const QUrl clickURL(ad.value(QStringLiteral("clickURL")).toString());
        if (!isWebAddress(imageURL) || !isWebAddress(clickURL)) {
            fail(done, QStringLiteral("the ad server's answer names no picture and web address"));
            return;
        }
        get(imageURL, done, [clickURL, done](const QByteArray& picture) {
            const QImage image = QImage::fromData(picture);
            if (image.isNull())
                fail(done, QStringLiteral("the ad's picture cannot be read"));
            else
                done(AdContent { image, clickURL }, {});
        });
    });
}

}
