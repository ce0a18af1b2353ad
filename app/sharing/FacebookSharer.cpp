/*
 * Drives a Facebook share through the platform's session and dialogs. isAuthorized or
 * promptAuthorization creates the session that showStreamPost later needs. A login reported
 * through sessionDidLogin ends authorization successfully; a cancelled login ends it
 * unsuccessfully. send checks that the dialog URL is reachable, then shows the stream-post dialog
 * for link and text items and finishes at once otherwise. The dialog callbacks hold QPointers, so
 * they do nothing once the sharer is deleted.
 */
#include "sharing/FacebookSharer.h"

#include "platform/core/Settings.h"
#include "platform/net/Reachability.h"
#include "platform/sharing/FacebookDialogs.h"
#include "platform/sharing/Localization.h"
#include "platform/sharing/PercentEncoding.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>

FacebookSharer::FacebookSharer()
    : platform::Sharer(QStringLiteral("FacebookSharer"))
{
}

FacebookSharer::~FacebookSharer() = default;

QString FacebookSharer::sharerTitle() const
{
    return platform::localizedString(QStringLiteral("Facebook"));
}

std::unique_ptr<platform::FacebookSession> FacebookSharer::openSession(platform::FacebookSessionDelegate* delegate)
{
    return std::make_unique<platform::FacebookSession>(platform::Settings::string(QStringLiteral("facebookAPIKey")),
        platform::Settings::string(QStringLiteral("facebookAppSecret")), delegate);
}

bool FacebookSharer::isAuthorized()
{
    // Once a session exists, only its connection state is asked; the first call opens one and
    // tries to resume the stored sign-in.
    if (mSession)
        return mSession->isConnected();
    mSession = openSession(this);
    return mSession->resume();
}

void FacebookSharer::promptAuthorization()
{
    if (!mSession)
        mSession = openSession(this);
    QPointer<FacebookSharer> self(this);
    // A completed login reaches sessionDidLogin, which starts the share again.
    platform::FacebookDialogs::showLogin(*mSession, [] {}, [self] {
        // A cancelled login ends authorization as failed.
        if (self)
            self->authorizationDidFinish(false);
    }, failureReport());
}

void FacebookSharer::sessionDidLogin(platform::FacebookSession&)
{
    authorizationDidFinish(true);
}

bool FacebookSharer::send()
{
    // Offline, Facebook shares are not queued: the user is told instead.
    if (!platform::Reachability::isURLReachable(QUrl(platform::Settings::string(QStringLiteral("facebookDialogURL"))))) {
        showOfflineAlert();
        finish();
        // Returns true after finishing, as every path does.
        return true;
    }
    const platform::ShareType type = item().shareType();
    if (type == platform::ShareType::Link || type == platform::ShareType::Text)
        showStreamPost();
    else
        finish();
    return true;
}

platform::FacebookStreamPost FacebookSharer::streamPost(const platform::ShareItem& item)
{
    platform::FacebookStreamPost post;
    post.userMessagePrompt = platform::localizedString(QStringLiteral("Enter your message:"));
    // Both settings are percent-encoded before being placed in the action-link JSON.
    post.actionLinks = platform::fillFormat(QStringLiteral(R"([{"text":"Get %@","href":"%@"}])"),
        { platform::percentEncodedValue(platform::Settings::string(QStringLiteral("appName"))),
            platform::percentEncodedValue(platform::Settings::string(QStringLiteral("appWebAddress"))) });
    if (item.shareType() == platform::ShareType::Link) {
        // A link item's attachment is compact JSON of its title and URL; a text item instead
        // pre-fills the status with its text.
        post.attachment = QString::fromUtf8(QJsonDocument(QJsonObject { { QStringLiteral("name"), item.title() },
                                                              { QStringLiteral("href"), item.url().toString() } })
                                                .toJson(QJsonDocument::Compact));
    } else {
        post.defaultStatus = item.text();
    }
    return post;
}

void FacebookSharer::showStreamPost()
{
    QPointer<FacebookSharer> self(this);
    // Dereferences mSession, which isAuthorized or promptAuthorization must already have created.
    // Done reports success; cancel just finishes.
    platform::FacebookDialogs::showStreamPost(*mSession, streamPost(item()),
        [self] {
            if (self)
                self->sendDidFinish();
        },
        [self] {
            if (self)
                self->finish();
        },
        failureReport());
}

platform::FacebookDialogs::Failed FacebookSharer::failureReport()
{
    QPointer<FacebookSharer> self(this);
    return [self](const QString& error) {
        if (self)
            self->sendDidFailWithError(error);
    };
}

void FacebookSharer::logout()
{
    // Uses a temporary session without a delegate, destroyed after the call, so any sharer's
    // mSession is left as it is.
    openSession(nullptr)->logout();
}
