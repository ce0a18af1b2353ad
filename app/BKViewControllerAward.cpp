// The award switch and the award buttons of the main screen.
#include "BKViewController.h"

#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/net/HttpRequest.h"
#include "platform/ui/Button.h"

#include <QPointer>

namespace {

// The switch is a short text file; anything much longer is not one.
constexpr qint64 kAwardSwitchMaxBytes = 64 * 1024;

}

void BKViewController::checkAwardSwitch()
{
    const QUrl url(platform::Settings::string(QStringLiteral("awardSwitchURL")));
    auto request = platform::HttpRequest::requestWithURL(url);
    request->setMaxResponseBytes(kAwardSwitchMaxBytes);
    QPointer<BKViewController> controller(this);
    request->setCompletionBlock([controller](platform::HttpRequest& finished) {
        if (!controller)
            return;
        const std::optional<QString> text = finished.responseString();
        platform::logLine(QStringLiteral("***************** %1").arg(text ? platform::logExcerpt(*text) : QStringLiteral("(null)")));
        if (text && text->contains(QLatin1String("OK"), Qt::CaseSensitive)) {
            platform::logLine(QStringLiteral("GIF award is on... let's show buttons"));
            controller->mGIFAwardSubmitButton->setHidden(false);
            controller->mGIFAwardInfoButton->setHidden(false);
        }
    });
    request->setFailedBlock([](platform::HttpRequest&) { platform::logLine(QStringLiteral("********* AWARD INFO NOT FOUND *********")); });
    request->startAsynchronous();
}
