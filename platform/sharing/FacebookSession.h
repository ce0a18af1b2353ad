#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <memory>

namespace platform {

class FacebookSession;

class FacebookSessionDelegate {
public:
    virtual ~FacebookSessionDelegate() = default;
    virtual void sessionDidLogin(FacebookSession& session) = 0;
    virtual void sessionDidLogout(FacebookSession& session) { Q_UNUSED(session); }
};

// The social-network SDK's session for one application (its key and secret). It is connected
// once a login dialog has succeeded, or once resume() found the sign-in that an earlier login
// left in the keychain (its access token and, when the service gave one, its expiry).
class FacebookSession : public QObject {
    Q_OBJECT

public:
    FacebookSession(QString apiKey, QString appSecret, FacebookSessionDelegate* delegate);

    QString apiKey() const { return mApiKey; }
    QString appSecret() const { return mAppSecret; }
    bool isConnected() const { return !mAccessToken.isEmpty(); }
    QString accessToken() const { return mAccessToken; }
    // Invalid when the sign-in does not expire.
    QDateTime expirationDate() const { return mExpirationDate; }

    // Takes up the stored sign-in when it has not expired; answers whether the session is
    // connected now.
    bool resume();
    // A login has succeeded: the sign-in is kept in the keychain and the delegate is told.
    void beginWithAccessToken(const QString& accessToken, const QDateTime& expirationDate);
    // Forgets the sign-in, here and in the keychain.
    void logout();

private:
    QString mApiKey;
    QString mAppSecret;
    FacebookSessionDelegate* mDelegate;
    QString mAccessToken;
    QDateTime mExpirationDate;
};

}
