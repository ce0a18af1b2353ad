#pragma once

#include "platform/net/OAuthSignature.h"
#include "platform/sharing/Sharer.h"

#include <QByteArray>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>

namespace platform {

class HttpRequest;
class ViewController;

// A sharer whose service signs the user in with OAuth 1.0: a request token (a signed POST that
// carries oauth_callback), the authorize page in a web view until it leads to the callback
// address, then the access token (signed with the request token's secret, carrying the
// verifier). The access token's key and secret are kept in the keychain under the sharer's kind
// and restored in later runs. Every signed request goes only over https (http on loopback aside).
class OAuthSharer : public Sharer {
    Q_OBJECT

public:
    struct Token {
        QString key;
        QString secret;
        bool isValid() const { return !key.isEmpty() && !secret.isEmpty(); }
    };

    QString consumerKey() const { return mConsumerKey; }
    void setConsumerKey(const QString& key) { mConsumerKey = key; }
    QString secretKey() const { return mSecretKey; }
    void setSecretKey(const QString& secret) { mSecretKey = secret; }
    QUrl authorizeCallbackURL() const { return mAuthorizeCallbackURL; }
    void setAuthorizeCallbackURL(const QUrl& url) { mAuthorizeCallbackURL = url; }
    QUrl authorizeURL() const { return mAuthorizeURL; }
    void setAuthorizeURL(const QUrl& url) { mAuthorizeURL = url; }
    QUrl requestURL() const { return mRequestURL; }
    void setRequestURL(const QUrl& url) { mRequestURL = url; }
    QUrl accessURL() const { return mAccessURL; }
    void setAccessURL(const QUrl& url) { mAccessURL = url; }

    const Token& accessToken() const { return mAccessToken; }

    // Signed in: an access token in memory or one kept by an earlier sign-in.
    bool isAuthorized() override;
    // The web sign-in.
    void promptAuthorization() override;

    // Forgets the kept access token of the sharer kind `kind`.
    static void removeStoredAccessToken(const QString& kind);

protected:
    explicit OAuthSharer(QString kind);

    // The sign-in's steps, in order.
    void tokenRequest();
    void tokenAuthorize();
    void tokenAccess();
    // Hooks of the access-token step: form fields for the request (none by default), and the
    // answer (by default taken as the access token).
    virtual void tokenAccessModifyRequest(oauth::Parameters& parameters) { Q_UNUSED(parameters); }
    virtual void tokenAccessTicketDidFinishWithData(bool succeeded, const QByteArray& data);
    // Keeps `token` as the access token, in memory and in the keychain, and ends the sign-in.
    void acceptAccessToken(const Token& token);

    bool restoreAccessToken();
    void storeAccessToken();

    // A POST of `parameters` signed with the consumer and the access token, sent asynchronously.
    // `finished` gets whether the service answered with a 2xx status, and the answer's body;
    // `failed` gets why no answer came (a refused address included). Neither runs before this
    // returns, nor after the sharer is gone.
    using FetchFinished = std::function<void(bool succeeded, const QByteArray& body)>;
    using FetchFailed = std::function<void(const QString& error)>;
    void fetchSignedPost(const QUrl& url, const oauth::Parameters& parameters, FetchFinished finished, FetchFailed failed);

private:
    oauth::Credentials credentials(const Token& token) const;
    // A signed POST of `parameters` (form fields) with the protocol's own `extra` ones.
    std::shared_ptr<HttpRequest> signedPost(const QUrl& url, const Token& token, const oauth::Parameters& parameters,
        const oauth::Parameters& extra);
    void signInFailed(const QString& title, const QString& message, const QString& why);
    // Ends the sign-in: the share goes on or ends, and the screen that held the sign-in's
    // screens closes unless the share showed its own screen over it.
    void endSignIn(bool success);

    QString mConsumerKey;
    QString mSecretKey;
    QUrl mAuthorizeCallbackURL;
    QUrl mAuthorizeURL;
    QUrl mRequestURL;
    QUrl mAccessURL;
    Token mRequestToken;
    QString mVerifier;
    Token mAccessToken;
    QPointer<ViewController> mHolder;
};

}
