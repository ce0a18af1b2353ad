// The award switch and the award buttons of the main screen.
#include "BKViewController.h"

#include "AwardSubmit/AwardSubmitViewController.h"
#include "Common.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/net/HttpRequest.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"

#include <QPointer>

namespace {

// The switch is a short text file; anything much longer is not one.
constexpr qint64 kAwardSwitchMaxBytes = 64 * 1024;
// The largest GIF that the award takes, in bytes.
constexpr qint64 kAwardMaxFileSize = 1024 * 1024;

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

void BKViewController::gifAwardClicked(QObject*)
{
    // 64 bits: a GIF of 2 GiB or more must not wrap round to a size that passes.
    const std::optional<qint64> size = platform::files::size(mFileName);
    platform::logLine(QStringLiteral("fileSize = == = = %1").arg(size ? QStringLiteral("{size = %1}").arg(*size) : QStringLiteral("(null)")));
    const qint64 fileSize = size.value_or(0);
    if (fileSize <= kAwardMaxFileSize) {
        auto controller = std::make_unique<AwardSubmitViewController>();
        controller->setFileName(mFileName);
        presentModalViewController(std::move(controller), true);
        return;
    }
    const float megabytes = float(fileSize) / 1000000.0f;
    Common::message(QString::asprintf("サイズが大きすぎます。The file size is too big. (%.2fM > 1M) ", double(megabytes)));
}

void BKViewController::gifAwardInfoClicked(QObject*)
{
    platform::Application::shared()->openURL(QUrl(platform::Settings::string(QStringLiteral("awardInfoURL"))));
}
