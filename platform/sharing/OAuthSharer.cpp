/*
 * Runs the three steps of the OAuth 1.0 sign-in and signs later requests with the access token
 * that results. tokenRequest, tokenAuthorize and tokenAccess each start the next step from the
 * answer of their own. Every failure goes through signInFailed, which alerts and then calls
 * endSignIn; success goes through acceptAccessToken, which also stores the token with
 * SharerCredentials under the sharer's kind. Each callback holds a QPointer to the sharer and does
 * nothing once the sharer is gone. A holder screen is put up before the sign-in page, and
 * endSignIn takes it down.
 */
#include "platform/sharing/OAuthSharer.h"

#include "platform/core/Log.h"
#include "platform/core/MainThread.h"
#include "platform/net/HttpRequest.h"
#include "platform/net/SecretTransport.h"
#include "platform/sharing/ActivityNotice.h"
#include "platform/sharing/Localization.h"
#include "platform/sharing/ModalPresenter.h"
#include "platform/sharing/SharerCredentials.h"
#include "platform/sharing/SignInPage.h"
#include "platform/ui/ViewController.h"

#include <QPointer>
#include <QUrlQuery>
#include <utility>

namespace platform {
namespace {

// The two entry names stored under the sharer's kind; a token is restored only when both are
// present.
const QString kTokenKeyAccount = QStringLiteral("accessTokenKey");
const QString kTokenSecretAccount = QStringLiteral("accessTokenSecret");
const QStringList kTokenAccounts { kTokenKeyAccount, kTokenSecretAccount };

bool isSuccess(int statusCode)
{
    return statusCode >= 200 && statusCode < 300;
}

// The answer is a form-encoded body such as "oauth_token=a&oauth_token_secret=b"; callers accept
// the result only when isValid() holds.
OAuthSharer::Token tokenIn(const QByteArray& answer)
{
    const oauth::Parameters pairs = oauth::parseFormEncoded(answer.trimmed());
    return { oauth::valueOf(pairs, QStringLiteral("oauth_token")), oauth::valueOf(pairs, QStringLiteral("oauth_token_secret")) };
}

}

OAuthSharer::OAuthSharer(QString kind)
    : Sharer(std::move(kind))
{
}

bool OAuthSharer::isAuthorized()
{
    // The token in memory wins. Otherwise a stored token is loaded into memory, so later calls
    // skip the store.
    return mAccessToken.isValid() || restoreAccessToken();
}

bool OAuthSharer::restoreAccessToken()
{
    if (!SharerCredentials::hasAll(kind(), kTokenAccounts))
        return false;
    const QMap<QString, QString> stored = SharerCredentials::read(kind(), kTokenAccounts);
    mAccessToken = { stored.value(kTokenKeyAccount), stored.value(kTokenSecretAccount) };
    // Stored entries with empty values still leave the sharer unauthorized.
    return mAccessToken.isValid();
}

void OAuthSharer::storeAccessToken()
{
    // A failed store is only logged; the token stays in memory for this run.
    if (!SharerCredentials::store(kind(), { { kTokenKeyAccount, mAccessToken.key }, { kTokenSecretAccount, mAccessToken.secret } }))
        logLine(QStringLiteral("%1: the sign-in could not be kept for later runs").arg(sharerTitle()));
}

void OAuthSharer::removeStoredAccessToken(const QString& kind)
{
    SharerCredentials::remove(kind, kTokenAccounts);
}

void OAuthSharer::promptAuthorization()
{
    // The token in memory is dropped before a new sign-in starts with a fresh request token.
    mAccessToken = {};
    tokenRequest();
}

oauth::Credentials OAuthSharer::credentials(const Token& token) const
{
    return { mConsumerKey, mSecretKey, token.key, token.secret };
}

std::shared_ptr<HttpRequest> OAuthSharer::signedPost(const QUrl& url, const Token& token,
    const oauth::Parameters& parameters, const oauth::Parameters& extra)
{
    auto request = HttpRequest::formRequestWithURL(url);
    request->setRequestMethod(QStringLiteral("POST"));
    // The parameters are posted as form fields and also passed into the header's signature;
    // `extra` goes only into the Authorization header. addPostValue takes the value first.
    for (const auto& [name, value] : parameters)
        request->addPostValue(value, name);
    request->addRequestHeader(QStringLiteral("Authorization"),
        QString::fromLatin1(oauth::authorizationHeader("POST", url, parameters, credentials(token), extra)));
    return request;
}

void OAuthSharer::signInFailed(const QString& title, const QString& message, const QString& why)
{
    logLine(QStringLiteral("%1 sign-in failed: %2").arg(sharerTitle(), logExcerpt(why)));
    // The activity notice is hidden before the alert appears.
    ActivityNotice::dismiss();
    // The message's "%@" is filled with the sharer's title.
    showAlert(localizedString(title), fillFormat(localizedString(message), { sharerTitle() }));
    endSignIn(false);
}

void OAuthSharer::endSignIn(bool success)
{
    // mHolder is cleared before authorizationDidFinish, so a sign-in started from that callback
    // gets its own holder. If the finished share put its own screen over the holder, the holder is
    // left open and closes with that screen.
    const QPointer<ViewController> holder = std::exchange(mHolder, nullptr);
    authorizationDidFinish(success);
    if (holder && !holder->modalViewController())
        ModalPresenter::dismiss(holder, true);
}

void OAuthSharer::tokenRequest()
{
    const QString requestError = QStringLiteral("Request Error");
    const QString requestMessage = QStringLiteral("%@ could not start the sign-in.");
    // The address is checked before anything is signed or sent.
    if (!mayCarrySecrets(mRequestURL)) {
        signInFailed(requestError, requestMessage, QStringLiteral("the request-token address is not https"));
        return;
    }
    ActivityNotice::showActivity(localizedString(QStringLiteral("Connecting...")));
    // Any earlier request token is cleared, so a stale one cannot match a later callback.
    mRequestToken = {};
    auto request = signedPost(mRequestURL, {}, {},
        { { QStringLiteral("oauth_callback"), mAuthorizeCallbackURL.toString(QUrl::FullyEncoded) } });
    // The request can finish after the sharer is deleted; the QPointer is then null.
    QPointer<OAuthSharer> self(this);
    request->setCompletionBlock([self, requestError, requestMessage](HttpRequest& answer) {
        if (!self)
            return;
        const Token token = tokenIn(answer.responseData());
        // The step needs both a 2xx status and a token with a key and a secret; a 200 with an
        // empty body fails and logs "status 200".
        if (!isSuccess(answer.responseStatusCode()) || !token.isValid()) {
            self->signInFailed(requestError, requestMessage,
                QStringLiteral("the request token was refused (status %1)").arg(answer.responseStatusCode()));
            return;
        }
        // The notice goes away before the web sign-in page appears.
        ActivityNotice::dismiss();
        self->mRequestToken = token;
        self->tokenAuthorize();
    });
    request->setFailedBlock([self, requestError, requestMessage](HttpRequest& failed) {
        if (self)
            self->signInFailed(requestError, requestMessage, failed.error().value_or(QString()));
    });
    request->startAsynchronous();
}

void OAuthSharer::tokenAuthorize()
{
    const QString authorizeError = QStringLiteral("Authorize Error");
    const QString authorizeMessage = QStringLiteral("%@ did not authorize the sign-in.");
    QUrl start = mAuthorizeURL;
    QUrlQuery query(start);
    query.addQueryItem(QStringLiteral("oauth_token"), QString::fromLatin1(oauth::percentEncode(mRequestToken.key)));
    start.setQuery(query);
    if (!mayCarrySecrets(start)) {
        signInFailed(authorizeError, authorizeMessage, QStringLiteral("the authorize address is not https"));
        return;
    }
    QPointer<OAuthSharer> self(this);
    // A holder already up for this sign-in is reused; endSignIn clears it.
    if (!mHolder)
        mHolder = ModalPresenter::presentHolder();
    SignInPage::present(start, mAuthorizeCallbackURL,
        [self, authorizeError, authorizeMessage](const QUrl& reached) {
            if (!self)
                return;
            // The callback's parameters are read from the query, or from the fragment when there
            // is no query.
            QUrlQuery answer(reached.hasQuery() ? reached.query() : reached.fragment());
            const QString token = answer.queryItemValue(QStringLiteral("oauth_token"), QUrl::FullyDecoded);
            self->mVerifier = answer.queryItemValue(QStringLiteral("oauth_verifier"), QUrl::FullyDecoded);
            // The token in the callback must be this sign-in's request token, and a verifier must
            // have come with it.
            if (token != self->mRequestToken.key || self->mVerifier.isEmpty()) {
                self->signInFailed(authorizeError, authorizeMessage, QStringLiteral("the callback carried no verifier for the token"));
                return;
            }
            self->tokenAccess();
        },
        [self] {
            // Closing the sign-in page drops the share without a word.
            if (self)
                self->endSignIn(false);
        });
}

void OAuthSharer::tokenAccess()
{
    const QString accessError = QStringLiteral("Access Error");
    const QString accessMessage = QStringLiteral("%@ could not finish the sign-in.");
    if (!mayCarrySecrets(mAccessURL)) {
        signInFailed(accessError, accessMessage, QStringLiteral("the access-token address is not https"));
        return;
    }
    ActivityNotice::showActivity(localizedString(QStringLiteral("Authenticating...")));
    oauth::Parameters extra;
    // The verifier travels only in the Authorization header, and only when one came back.
    if (!mVerifier.isEmpty())
        extra.append({ QStringLiteral("oauth_verifier"), mVerifier });
    oauth::Parameters parameters;
    // Fields a subclass adds here are both posted and signed.
    tokenAccessModifyRequest(parameters);
    // Signed with the request token's key and secret, which the service issued in the first step.
    auto request = signedPost(mAccessURL, mRequestToken, parameters, extra);
    QPointer<OAuthSharer> self(this);
    request->setCompletionBlock([self](HttpRequest& answer) {
        // The status and the body go to the overridable hook; by default it takes the body as the
        // access token.
        if (self)
            self->tokenAccessTicketDidFinishWithData(isSuccess(answer.responseStatusCode()), answer.responseData());
    });
    request->setFailedBlock([self, accessError, accessMessage](HttpRequest& failed) {
        if (self)
            self->signInFailed(accessError, accessMessage, failed.error().value_or(QString()));
    });
    request->startAsynchronous();
}

void OAuthSharer::tokenAccessTicketDidFinishWithData(bool succeeded, const QByteArray& data)
{
    const Token token = tokenIn(data);
    if (!succeeded || !token.isValid()) {
        signInFailed(QStringLiteral("Access Error"), QStringLiteral("%@ could not finish the sign-in."),
            QStringLiteral("the access token was refused"));
        return;
    }
    acceptAccessToken(token);
}

void OAuthSharer::acceptAccessToken(const Token& token)
{
    ActivityNotice::dismiss();
    mAccessToken = token;
    // The request token and the verifier serve one sign-in only, so both are cleared once the
    // access token is in.
    mRequestToken = {};
    mVerifier.clear();
    storeAccessToken();
    endSignIn(true);
}

void OAuthSharer::fetchSignedPost(const QUrl& url, const oauth::Parameters& parameters, FetchFinished finished,
    FetchFailed failed)
{
    QPointer<OAuthSharer> self(this);
    // The check comes before any signing, so the access token never goes to a refused address.
    if (!mayCarrySecrets(url)) {
        logLine(QStringLiteral("%1: refused to send a signed request over plain http to %2").arg(sharerTitle(), logExcerpt(url.host())));
        // Told later, like any failed request, so that the caller's start report comes first.
        runOnMain([self, failed] {
            if (self)
                failed(localizedString(QStringLiteral("The service's address must use https.")));
        });
        return;
    }
    // Signed with the access token in memory, so isAuthorized() should hold before this is called.
    auto request = signedPost(url, mAccessToken, parameters, {});
    request->setCompletionBlock([self, finished](HttpRequest& answer) {
        if (self)
            finished(isSuccess(answer.responseStatusCode()), answer.responseData());
    });
    request->setFailedBlock([self, failed](HttpRequest& answer) {
        if (self)
            failed(answer.error().value_or(QString()));
    });
    request->startAsynchronous();
}

}
