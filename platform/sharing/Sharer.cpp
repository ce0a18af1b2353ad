/*
 * Drives one share from start to end. start records the kind among the recent sharers, hands
 * ownership to the application object and calls share, which goes through sign-in and then either
 * sends or shows the sharer's form. tryToSend checks reachability and keeps the item in the
 * offline queue when the machine is offline. The sendDid... callbacks show notices or alerts
 * before calling finish, which marks the sharer finished and schedules its deletion, so active
 * lists only shares still under way.
 */
#include "platform/sharing/Sharer.h"

#include "platform/core/Log.h"
#include "platform/net/Reachability.h"
#include "platform/sharing/ActivityNotice.h"
#include "platform/sharing/Localization.h"
#include "platform/sharing/OfflineQueue.h"
#include "platform/sharing/RecentSharers.h"
#include "platform/ui/AlertView.h"

#include <QCoreApplication>

namespace platform {
Sharer::Sharer(QString kind)
    : mKind(std::move(kind))
{
}

Sharer::~Sharer() = default;

QList<Sharer*> Sharer::active()
{
    QList<Sharer*> sharers;
    if (QCoreApplication* application = QCoreApplication::instance()) {
        // Only sharers that are direct children of the application object, as start makes them,
        // are found; one that has finished but is not yet deleted is skipped.
        for (Sharer* sharer : application->findChildren<Sharer*>(Qt::FindDirectChildrenOnly)) {
            if (!sharer->mFinished)
                sharers.append(sharer);
        }
    }
    return sharers;
}

void Sharer::start(std::unique_ptr<Sharer> owned, const ShareItem& item)
{
    // Recorded before anything else, so a share that is cancelled at sign-in still counts as
    // recently used.
    RecentSharers::record(item.shareType(), owned->kind());
    // The application object keeps the sharer until finish().
    Sharer* sharer = owned.release();
    sharer->setParent(QCoreApplication::instance());
    sharer->setItem(item);
    sharer->share();
}

void Sharer::share()
{
    if (!isAuthorized())
        promptAuthorization();
    else if (shouldAutoShare())
        tryToSend();
    else
        show();
}

void Sharer::authorizationDidFinish(bool success)
{
    if (success)
        share();
    else
        finish();
}

bool Sharer::isOnline() const
{
    const QUrl service = serviceURL();
    return service.isEmpty() || Reachability::isURLReachable(service);
}

void Sharer::tryToSend()
{
    if (!isOnline()) {
        // A failure to queue is only logged; the user still sees the offline alert unless the
        // sharer is quiet.
        if (!OfflineQueue::add(mItem, mKind))
            logLine(QStringLiteral("%1 share could not be kept in the offline queue").arg(sharerTitle()));
        if (!mQuiet)
            showOfflineAlert();
        finish();
        return;
    }
    // send reports its end through the sendDid... callbacks; only when it started nothing does
    // sendDidNotStart end the share here.
    if (!send())
        sendDidNotStart();
}

bool Sharer::validateItem() const
{
    switch (mItem.shareType()) {
    case ShareType::Link:
        return mItem.url().isValid();
    case ShareType::Text:
        return !mItem.text().isEmpty();
    case ShareType::Image:
        return !mItem.image().isNull();
    case ShareType::File:
        return !mItem.data().isEmpty();
    case ShareType::Undefined:
        break;
    }
    return false;
}

void Sharer::sendDidStart()
{
    if (!mQuiet)
        ActivityNotice::showActivity(fillFormat(localizedString(QStringLiteral("Saving to %@")), { sharerTitle() }));
}

void Sharer::sendDidFinish()
{
    if (!mQuiet)
        ActivityNotice::showCompleted(localizedString(QStringLiteral("Saved!")));
    finish();
}

void Sharer::sendDidFailWithError(const QString& description)
{
    logLine(QStringLiteral("%1 share failed: %2").arg(sharerTitle(), description.isEmpty() ? QStringLiteral("no reason given") : logExcerpt(description)));
    if (!mQuiet) {
        ActivityNotice::dismiss();
        showAlert(localizedString(QStringLiteral("Error")),
            description.isEmpty() ? localizedString(QStringLiteral("There was an error while sharing")) : description);
    }
    finish();
}

void Sharer::sendDidFailShouldRelogin()
{
    if (!mQuiet) {
        ActivityNotice::dismiss();
        showAlert(localizedString(QStringLiteral("Error")),
            localizedString(QStringLiteral("Could not authenticate you. Please relogin.")));
    }
    // The share does not end here: a successful new sign-in restarts it through
    // authorizationDidFinish, and a failed one ends it.
    promptAuthorization();
}

void Sharer::showAlert(const QString& title, const QString& message)
{
    AlertView::create(title, message, nullptr, localizedString(QStringLiteral("Close")))->show();
}

void Sharer::showOfflineAlert() const
{
    showAlert(localizedString(QStringLiteral("Offline")),
        fillFormat(localizedString(QStringLiteral("You must be online in order to share with %@")), { sharerTitle() }));
}

void Sharer::finish()
{
    // Guards against a second deleteLater when more than one callback ends the same share.
    if (mFinished)
        return;
    mFinished = true;
    deleteLater();
}

}
