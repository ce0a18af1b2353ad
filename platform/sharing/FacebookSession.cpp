/*
 * Keeps one application's sign-in in memory and mirrors it in the keychain under a fixed service
 * name, with the API key as the account. beginWithAccessToken stores the token and, when given,
 * the UTC ISO expiry as compact JSON. resume reads that JSON back and accepts it only with a token
 * and an expiry that is either absent or still ahead. logout clears both copies, and the delegate,
 * when set, hears of each login and logout.
 */
#include "platform/sharing/FacebookSession.h"

#include "platform/core/Keychain.h"
#include "platform/core/Log.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace platform {
namespace {

const QString kService = QStringLiteral("Tavik Facebook sign-in");
const QString kAccessToken = QStringLiteral("accessToken");
const QString kExpirationDate = QStringLiteral("expirationDate");

}

FacebookSession::FacebookSession(QString apiKey, QString appSecret, FacebookSessionDelegate* delegate)
    : mApiKey(std::move(apiKey))
    , mAppSecret(std::move(appSecret))
    , mDelegate(delegate)
{
}

bool FacebookSession::resume()
{
    // An already connected session skips the keychain, even if its expiry has since passed.
    if (isConnected())
        return true;
    const std::optional<QString> stored = Keychain::read(kService, mApiKey);
    if (!stored)
        return false;
    const QJsonObject signIn = QJsonDocument::fromJson(stored->toUtf8()).object();
    const QString token = signIn.value(kAccessToken).toString();
    QDateTime expiry;
    if (signIn.contains(kExpirationDate))
        expiry = QDateTime::fromString(signIn.value(kExpirationDate).toString(), Qt::ISODateWithMs);
    // An expiry that is present but unreadable counts as expired; an absent one means the sign-in
    // never expires. For example, {"accessToken":"t"} resumes, while the same with
    // "expirationDate":"x" does not.
    if (token.isEmpty() || (signIn.contains(kExpirationDate) && (!expiry.isValid() || expiry <= QDateTime::currentDateTimeUtc())))
        return false;
    mAccessToken = token;
    // Resuming does not call the delegate; only beginWithAccessToken reports a login.
    mExpirationDate = expiry;
    return true;
}

void FacebookSession::beginWithAccessToken(const QString& accessToken, const QDateTime& expirationDate)
{
    mAccessToken = accessToken;
    mExpirationDate = expirationDate;
    QJsonObject signIn { { kAccessToken, accessToken } };
    if (expirationDate.isValid())
        signIn.insert(kExpirationDate, expirationDate.toUTC().toString(Qt::ISODateWithMs));
    // A failed store is only logged: the session stays connected for this run but cannot be
    // resumed later.
    if (!Keychain::store(kService, mApiKey, QString::fromUtf8(QJsonDocument(signIn).toJson(QJsonDocument::Compact))))
        logLine(QStringLiteral("Facebook: the sign-in could not be kept in the keychain"));
    if (mDelegate)
        mDelegate->sessionDidLogin(*this);
}

void FacebookSession::logout()
{
    mAccessToken.clear();
    mExpirationDate = QDateTime();
    Keychain::remove(kService, mApiKey);
    if (mDelegate)
        mDelegate->sessionDidLogout(*this);
}

}
