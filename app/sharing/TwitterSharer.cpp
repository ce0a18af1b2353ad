/*
 * Tweets a share, signing in through OAuthSharer's flow or, when mXAuth is set, through a
 * user-name-and-password form whose values are added to the access-token request. show() prepares
 * the tweet text, kept as the item's "status" custom value, shortening a link first, and opens the
 * tweet form. Image items go in one multipart POST carrying the OAuth tokens to the upload
 * service, answered through the HttpRequestDelegate methods. Other items go as a signed status
 * update through fetchSignedPost. mRequest holds whichever plain HTTP request is running and is
 * reset when its answer arrives.
 */
#include "sharing/TwitterSharer.h"

#include "platform/core/AppHome.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/core/MainThread.h"
#include "platform/core/Settings.h"
#include "platform/net/HttpRequest.h"
#include "platform/net/Reachability.h"
#include "platform/net/SecretTransport.h"
#include "platform/sharing/ActivityNotice.h"
#include "platform/sharing/Localization.h"
#include "platform/sharing/ModalPresenter.h"
#include "platform/ui/AlertView.h"

#include <QPointer>

namespace {

const QString kStatusKey = QStringLiteral("status");
const QString kUsernameLabel = QStringLiteral("Username");
const QString kPasswordLabel = QStringLiteral("Password");

QString setting(const char* key)
{
    return platform::Settings::string(QString::fromLatin1(key));
}

QUrl settingURL(const char* key)
{
    return QUrl(setting(key));
}

QString withoutLineBreaksAtTheEnds(QString text)
{
    const auto isLineBreak = [](QChar c) { return c == QLatin1Char('\n') || c == QLatin1Char('\r'); };
    while (!text.isEmpty() && isLineBreak(text.front()))
        text.remove(0, 1);
    while (!text.isEmpty() && isLineBreak(text.back()))
        text.chop(1);
    return text;
}

// UTF-8 with everything but letters, digits and "-._~" escaped, "!*'();:@&=+$,/?%#[]" included.
QString escapedForQuery(const QString& value)
{
    // toPercentEncoding with no exceptions keeps only unreserved characters: "a b&c" becomes
    // "a%20b%26c".
    return QString::fromLatin1(value.toUtf8().toPercentEncoding());
}

QString decodedLink(const QUrl& link)
{
    return QUrl::fromPercentEncoding(link.toString(QUrl::FullyEncoded).toUtf8());
}

// The message of an error answer: what stands in quotes after "error":, or "Unknown Error".
QString errorMessageIn(const QByteArray& body)
{
    const QString text = QString::fromUtf8(body);
    const QString marker = QStringLiteral("\"error\":\"");
    // For {"error":"Rate limit"} this returns Rate limit; without a closing quote it returns the
    // rest of the body.
    const qsizetype start = text.indexOf(marker);
    if (start < 0)
        return QStringLiteral("Unknown Error");
    const qsizetype from = start + marker.size();
    const qsizetype end = text.indexOf(QLatin1Char('"'), from);
    return end < 0 ? text.mid(from) : text.mid(from, end - from);
}

}

TwitterSharer::TwitterSharer()
    : OAuthSharer(QStringLiteral("TwitterSharer"))
{
    setConsumerKey(setting("twitterConsumerKey"));
    setSecretKey(setting("twitterConsumerSecret"));
    setAuthorizeCallbackURL(settingURL("twitterCallbackURL"));
    // Off by default, so promptAuthorization uses the OAuth flow unless setXAuth(true) was called.
    mXAuth = false;
    setAuthorizeURL(settingURL("twitterAuthorizeURL"));
    setRequestURL(settingURL("twitterRequestTokenURL"));
    setAccessURL(settingURL("twitterAccessTokenURL"));
}

QString TwitterSharer::sharerTitle() const
{
    return QStringLiteral("Twitter");
}

QUrl TwitterSharer::serviceURL() const
{
    return item().shareType() == platform::ShareType::Image ? settingURL("imageHostUploadURL")
                                                            : settingURL("twitterStatusUpdateURL");
}

QString TwitterSharer::status() const
{
    return item().customValueForKey(kStatusKey);
}

void TwitterSharer::setStatus(const QString& status)
{
    item().setCustomValue(status, kStatusKey);
}

bool TwitterSharer::isAuthorized()
{
    return OAuthSharer::isAuthorized();
}

void TwitterSharer::promptAuthorization()
{
    if (!mXAuth) {
        OAuthSharer::promptAuthorization();
        return;
    }
    // The form's answers arrive through the AuthorizationFormDelegate methods below.
    platform::ModalPresenter::present(
        std::make_unique<platform::AuthorizationForm>(authorizationFormCaption(), authorizationFormFields(), this), true);
}

QString TwitterSharer::authorizationFormCaption()
{
    return platform::localizedString(QStringLiteral("Sign in to Twitter"));
}

QList<platform::AuthorizationForm::Field> TwitterSharer::authorizationFormFields()
{
    return { { kUsernameLabel, false }, { kPasswordLabel, true } };
}

bool TwitterSharer::authorizationFormValidate(platform::AuthorizationForm& form)
{
    // Both fields must be non-empty before authorizationFormSave receives the values.
    return !form.value(kUsernameLabel).isEmpty() && !form.value(kPasswordLabel).isEmpty();
}

void TwitterSharer::authorizationFormSave(platform::AuthorizationForm& form)
{
    mXAuthUsername = form.value(kUsernameLabel);
    mXAuthPassword = form.value(kPasswordLabel);
    // The access-token request then picks up these values in tokenAccessModifyRequest.
    tokenAccess();
}

void TwitterSharer::authorizationFormCancel(platform::AuthorizationForm&)
{
    authorizationDidFinish(false);
}

void TwitterSharer::tokenAccessModifyRequest(platform::oauth::Parameters& parameters)
{
    // Under plain OAuth the access-token request goes out without extra parameters.
    if (!mXAuth)
        return;
    parameters.append({ QStringLiteral("x_auth_username"), mXAuthUsername });
    parameters.append({ QStringLiteral("x_auth_password"), mXAuthPassword });
    parameters.append({ QStringLiteral("x_auth_mode"), QStringLiteral("client_auth") });
}

void TwitterSharer::tokenAccessTicketDidFinishWithData(bool succeeded, const QByteArray& data)
{
    if (mXAuth) {
        // The password is needed no longer.
        mXAuthPassword.fill(QLatin1Char('\0'));
        mXAuthPassword.clear();
    }
    OAuthSharer::tokenAccessTicketDidFinishWithData(succeeded, data);
}

void TwitterSharer::show()
{
    switch (item().shareType()) {
    case platform::ShareType::Link:
        // Links return here: shortenURL opens the form itself once the shortened link is known.
        shortenURL();
        return;
    case platform::ShareType::Image:
        setStatus(item().title());
        break;
    case platform::ShareType::Text:
        setStatus(item().text());
        break;
    default:
        // Any other item becomes an image share with the title as its text, so send() later
        // uploads the GIF.
        item().setShareType(platform::ShareType::Image);
        setStatus(item().title());
        break;
    }
    showTwitterForm();
}

void TwitterSharer::showTwitterForm()
{
    auto form = std::make_unique<platform::TwitterForm>();
    form->setDelegate(this);
    form->view();
    form->setText(status());
    // The form shows an attachment only when the item holds an image.
    form->setHasAttachment(!item().image().isNull());
    platform::ModalPresenter::present(std::move(form), true);
}

void TwitterSharer::sendForm(platform::TwitterForm& form)
{
    // The edited text replaces the stored status before the base class's tryToSend runs.
    setStatus(form.text());
    tryToSend();
}

void TwitterSharer::twitterFormCancelled(platform::TwitterForm&)
{
    finish();
}

void TwitterSharer::shortenURL()
{
    const QUrl link = item().url();
    if (!isOnline()) {
        // Offline, no shortening is tried: the tweet is the title, a space and the decoded long
        // link.
        setStatus(platform::fillFormat(QStringLiteral("%@ %@"), { item().title(), decodedLink(link) }));
        showTwitterForm();
        return;
    }
    platform::ActivityNotice::showActivity(platform::localizedString(QStringLiteral("Shortening URL...")));
    const QUrl request(setting("shortenerURL")
        + platform::fillFormat(QStringLiteral("?login=%@&apikey=%@&longUrl=%@&format=txt"),
            { escapedForQuery(setting("shortenerLogin")), escapedForQuery(setting("shortenerAPIKey")),
                escapedForQuery(link.toString(QUrl::FullyEncoded)) }));
    QPointer<TwitterSharer> self(this);
    // The login and API key travel in the query, so the request is refused unless mayCarrySecrets
    // allows the address; the empty answer then arrives later on the main thread, as a real answer
    // would.
    if (!platform::mayCarrySecrets(request)) {
        platform::logLine(QStringLiteral("Twitter: the URL-shortening address must use https"));
        platform::runOnMain([self] {
            if (self)
                self->shortenAnswerReceived({});
        });
        return;
    }
    mRequest = platform::HttpRequest::requestWithURL(request);
    mRequest->setRequestMethod(QStringLiteral("GET"));
    const auto finished = [self](platform::HttpRequest& answer) {
        if (self)
            self->shortenURLFinished(answer);
    };
    mRequest->setCompletionBlock(finished);
    mRequest->setFailedBlock(finished);
    mRequest->startAsynchronous();
}

void TwitterSharer::shortenURLFinished(platform::HttpRequest& request)
{
    // The request is released before its answer is handled; a missing response text counts as an
    // empty answer.
    mRequest.reset();
    shortenAnswerReceived(request.responseString().value_or(QString()));
}

void TwitterSharer::shortenAnswerReceived(const QString& answerText)
{
    platform::ActivityNotice::dismiss();
    const QString answer = withoutLineBreaksAtTheEnds(answerText);
    const QUrl shortened(answer, QUrl::StrictMode);
    QString link;
    // A link that is already short is kept, decoded.
    if (answer == QLatin1String(alreadyShortAnswer)) {
        link = decodedLink(item().url());
    } else if (!answer.isEmpty() && shortened.isValid() && !shortened.scheme().isEmpty() && !shortened.host().isEmpty()) {
        link = answer;
    } else {
        platform::AlertView::create(platform::localizedString(QStringLiteral("Shorten URL Error")),
            platform::localizedString(QStringLiteral("We could not shorten the URL.")), nullptr,
            platform::localizedString(QStringLiteral("Continue")))
            ->show();
        // After the alert the tweet carries the long link.
        link = item().url().toString();
    }
    // The tweet text falls back to the title when the item has no text.
    const QString text = item().text().isEmpty() ? item().title() : item().text();
    setStatus(platform::fillFormat(QStringLiteral("%@ %@"), { text, link }));
    showTwitterForm();
}

bool TwitterSharer::validate() const
{
    const QString text = status();
    // A null status fails, an empty one passes; the length limit is the tweet form's.
    return !text.isNull() && text.size() <= platform::TwitterForm::textLimit;
}

bool TwitterSharer::send()
{
    // The follow request goes out on every send attempt with xAuth on and "followMe" set to "1",
    // before validation.
    if (mXAuth && item().customValueForKey(QStringLiteral("followMe")) == QLatin1String("1"))
        followMe();
    // An invalid status reopens the form and returns false; sendDidNotStart is overridden to do
    // nothing, so the share continues.
    if (!validate()) {
        show();
        return false;
    }
    if (item().shareType() == platform::ShareType::Image)
        sendImage();
    else
        sendStatus();
    // sendDidStart comes after the upload or status request is started, which is why a refused
    // upload reports its failure later on the main thread.
    sendDidStart();
    return true;
}

void TwitterSharer::sendImage()
{
    // A missing GIF file is sent as empty media data.
    const QByteArray gif = platform::files::readAll(platform::AppHome::documentsPath() + QStringLiteral("/Tavik.gif"))
                               .value_or(QByteArray());
    const QUrl upload = settingURL("imageHostUploadURL");
    // The body carries the consumer secret and access token, so only an address that may carry
    // secrets is used.
    if (!platform::mayCarrySecrets(upload)) {
        platform::logLine(QStringLiteral("Twitter: refused to send credentials over plain http to %1").arg(platform::logExcerpt(upload.host())));
        QPointer<TwitterSharer> self(this);
        // Reported like a request that failed: after the start report.
        platform::runOnMain([self] {
            if (self)
                self->sendDidFailWithError(platform::localizedString(QStringLiteral("The upload address must use https.")));
        });
        return;
    }
    mRequest = platform::HttpRequest::formRequestWithURL(upload);
    // addPostValue takes the value first and the field name second.
    mRequest->addPostValue(setting("imageHostAPIKey"), QStringLiteral("key"));
    mRequest->addPostValue(consumerKey(), QStringLiteral("consumer_token"));
    mRequest->addPostValue(secretKey(), QStringLiteral("consumer_secret"));
    mRequest->addPostValue(accessToken().key, QStringLiteral("oauth_token"));
    mRequest->addPostValue(accessToken().secret, QStringLiteral("oauth_secret"));
    mRequest->addPostValue(status(), QStringLiteral("message"));
    mRequest->addData(gif, QStringLiteral("media"));
    mRequest->setRequestMethod(QStringLiteral("POST"));
    mRequest->setDelegate(this);
    mRequest->startAsynchronous();
}

void TwitterSharer::requestFinished(platform::HttpRequest& request)
{
    // Status is read before the reset because releasing mRequest may destroy the object that
    // request refers to.
    const int status = request.responseStatusCode();
    mRequest.reset();
    if (status >= 200 && status < 300) {
        sendDidFinish();
    } else if (status == 401) {
        // The service refused the user's Twitter token: the next share signs in afresh.
        removeStoredAccessToken(kind());
        sendDidFailShouldRelogin();
    } else {
        sendDidFailWithError(platform::fillFormat(
            platform::localizedString(QStringLiteral("The upload service answered with the error status %@.")), { QString::number(status) }));
    }
}

void TwitterSharer::requestFailed(platform::HttpRequest& request)
{
    // The error text is taken before mRequest is released, for the same reason as in
    // requestFinished.
    const QString error = request.error().value_or(QString());
    mRequest.reset();
    sendDidFailWithError(error);
}

void TwitterSharer::sendStatus()
{
    QPointer<TwitterSharer> self(this);
    // The status goes as the signed "status" parameter; the QPointer drops callbacks that arrive
    // after the sharer is gone.
    fetchSignedPost(settingURL("twitterStatusUpdateURL"), { { kStatusKey, status() } },
        [self](bool succeeded, const QByteArray& body) {
            if (self)
                self->sendStatusTicketDidFinishWithData(succeeded, body);
        },
        [self](const QString& error) {
            if (self)
                self->sendStatusTicketDidFailWithError(error);
        });
}

void TwitterSharer::sendStatusTicketDidFinishWithData(bool succeeded, const QByteArray& data)
{
    if (succeeded) {
        sendDidFinish();
        return;
    }
    const QString message = errorMessageIn(data);
    // A nonce error asks for a relogin; any other message is shown as extracted.
    if (message == QLatin1String("Invalid / used nonce"))
        sendDidFailShouldRelogin();
    else
        sendDidFailWithError(message);
}

void TwitterSharer::sendStatusTicketDidFailWithError(const QString& error)
{
    sendDidFailWithError(error);
}

void TwitterSharer::followMe()
{
    const QUrl follow = settingURL("twitterFollowURL");
    // With no follow address set nothing is sent; the follow request's result is ignored.
    if (follow.isEmpty())
        return;
    fetchSignedPost(follow, {}, [](bool, const QByteArray&) {}, [](const QString&) {});
}
