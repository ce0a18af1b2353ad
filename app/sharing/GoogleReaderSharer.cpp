/*
 * Shares an item as a note through three asynchronous requests in a row: a login POST whose
 * key=value answer is kept in mLoginAnswer, a GET for an edit token signed with that answer, and a
 * signed POST of the note. send() skips the login when an answer is already held; otherwise it
 * logs in with the keychain's values. A login from the form instead uses what was typed, and those
 * values are stored only after the service has returned an Auth line. start() routes each
 * request's completion and failure to one member handler. Every address comes from settings and
 * must pass mayCarrySecretsTo before anything is sent.
 */
#include "sharing/GoogleReaderSharer.h"

#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/net/HttpClient.h"
#include "platform/net/HttpRequest.h"
#include "platform/net/SecretTransport.h"
#include "platform/sharing/ActivityNotice.h"
#include "platform/sharing/Localization.h"
#include "platform/sharing/ModalPresenter.h"
#include "platform/sharing/PercentEncoding.h"
#include "platform/sharing/SharerCredentials.h"

namespace {

// The kind is given to the Sharer base and is the key of every SharerCredentials call, so the
// stored login belongs to this sharer alone.
const QString kKind = QStringLiteral("GoogleReaderSharer");
// The same two strings name the form's fields and the keychain entries, so a typed value maps
// straight to its stored value.
const QString kEmail = QStringLiteral("Email");
const QString kPassword = QStringLiteral("Password");
// The first and last parts of the login's "source", around the application's name.
const QString kToolkitName = QStringLiteral("TavikSharing");
const QString kToolkitVersion = QStringLiteral("1.0");

// The setting's address with `path` under it.
QUrl endpoint(const QString& setting, const QString& path)
{
    QString base = platform::Settings::string(setting);
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return QUrl(base + path);
}

// The login address is also what serviceURL() reports; the token and note addresses share the
// "googleReaderURL" setting.
QUrl loginURL() { return endpoint(QStringLiteral("googleAccountsURL"), QStringLiteral("/accounts/ClientLogin")); }
QUrl tokenURL() { return endpoint(QStringLiteral("googleReaderURL"), QStringLiteral("/reader/api/0/token")); }
QUrl noteURL() { return endpoint(QStringLiteral("googleReaderURL"), QStringLiteral("/reader/api/0/item/edit")); }

bool succeeded(const platform::HttpRequest& request)
{
    // A transport error fails even when a status is present; only 200 and 201 count as success.
    return !request.error() && (request.responseStatusCode() == 200 || request.responseStatusCode() == 201);
}

// Secrets go only over https (or to this machine); anything else is refused before it is sent.
bool mayCarrySecretsTo(const QUrl& url)
{
    if (platform::mayCarrySecrets(url))
        return true;
    // The log gets the address without user info or query, cut down by logExcerpt, so neither
    // reaches the log.
    platform::logLine(QStringLiteral("Google Reader: %1 is not https; the request is not sent")
                          .arg(platform::logExcerpt(url.adjusted(QUrl::RemoveUserInfo | QUrl::RemoveQuery).toString())));
    return false;
}

}

// mClient is owned here and carries every request that makeRequest builds.
GoogleReaderSharer::GoogleReaderSharer()
    : platform::Sharer(kKind)
    , mClient(std::make_unique<platform::HttpClient>())
{
}

GoogleReaderSharer::~GoogleReaderSharer() = default;

QString GoogleReaderSharer::sharerTitle() const
{
    return platform::localizedString(QStringLiteral("Google Reader"));
}

QUrl GoogleReaderSharer::serviceURL() const
{
    return loginURL();
}

bool GoogleReaderSharer::isAuthorized()
{
    // This checks only that both entries exist, not that the service accepts them;
    // forgetRefusedLogin removes them after a refusal.
    return platform::SharerCredentials::hasAll(kKind, { kEmail, kPassword });
}

void GoogleReaderSharer::promptAuthorization()
{
    // Offline, no form is shown: the alert appears and authorization is reported as failed at
    // once.
    if (!isOnline()) {
        showAlert(platform::localizedString(QStringLiteral("Offline")),
            platform::fillFormat(platform::localizedString(QStringLiteral("You must be online to login to %@")), { sharerTitle() }));
        authorizationDidFinish(false);
        return;
    }
    auto form = std::make_unique<platform::AuthorizationForm>(sharerTitle(),
        QList<platform::AuthorizationForm::Field> { { kEmail, false }, { kPassword, true } }, this);
    form->setSubmitTitle(platform::localizedString(QStringLiteral("Login")));
    // present() hands back what it showed; a null means no form appeared, which is reported as a
    // failed authorization. mForm, being a QPointer, goes null by itself if the form is destroyed.
    mForm = static_cast<platform::AuthorizationForm*>(platform::ModalPresenter::present(std::move(form), true));
    if (!mForm)
        authorizationDidFinish(false);
}

bool GoogleReaderSharer::authorizationFormValidate(platform::AuthorizationForm& form)
{
    // Returning false keeps the form open, so authorizationFormSave is never called; loginFinished
    // closes the form after a successful login.
    formLogin(form.value(kEmail), form.value(kPassword));
    // The form stays until the service has answered.
    return false;
}

void GoogleReaderSharer::authorizationFormSave(platform::AuthorizationForm&)
{
    // Not reached: the form never passes its values on by itself.
}

void GoogleReaderSharer::authorizationFormCancel(platform::AuthorizationForm&)
{
    // The pointer is dropped first so that closeForm will not dismiss this form later.
    mForm = nullptr;
    authorizationDidFinish(false);
}

void GoogleReaderSharer::formLogin(const QString& email, const QString& password)
{
    // The values wait here until the answer comes; the flag sends loginFinished down the form
    // branch.
    mPendingEmail = email;
    mPendingPassword = password;
    mLoggingInFromForm = true;
    if (mForm)
        mForm->setBusy(true);
    platform::ActivityNotice::showActivity(platform::localizedString(QStringLiteral("Logging In...")));
    getSession(email, password);
}

void GoogleReaderSharer::closeForm()
{
    if (mForm)
        platform::ModalPresenter::dismiss(mForm, true);
    mForm = nullptr;
}

bool GoogleReaderSharer::send()
{
    // An item that fails validation returns false before anything is reported or sent.
    if (!validateItem())
        return false;
    sendDidStart();
    // An empty answer means no login has succeeded yet; a missing keychain entry reads as an empty
    // string.
    if (mLoginAnswer.isEmpty()) {
        const QMap<QString, QString> stored = platform::SharerCredentials::read(kKind, { kEmail, kPassword });
        getSession(stored.value(kEmail), stored.value(kPassword));
    } else {
        // A held login answer is reused, so the share goes straight to the token request.
        getToken();
    }
    return true;
}

std::shared_ptr<platform::HttpRequest> GoogleReaderSharer::makeRequest(const QUrl& url, const QString& method) const
{
    auto request = platform::HttpRequest::requestWithURL(url, *mClient);
    request->setRequestMethod(method);
    return request;
}

void GoogleReaderSharer::getSession(const QString& email, const QString& password)
{
    const QUrl url = loginURL();
    // A refused address is reported as an empty answer; with no Auth in it, loginFinished takes
    // the failure path and shows the generic login error.
    if (!mayCarrySecretsTo(url)) {
        loginFinished({});
        return;
    }
    // With an application name of "App" this gives "TavikSharing-App-1.0"; the name is
    // percent-encoded before it goes into the form body.
    const QString source = kToolkitName + QLatin1Char('-') + platform::percentEncodedValue(platform::Settings::string(QStringLiteral("appName")))
        + QLatin1Char('-') + kToolkitVersion;
    // fillFormat fills the %@ marks in order; email and password are encoded before they go in.
    const QString body = platform::fillFormat(QStringLiteral("service=reader&source=%@&Email=%@&Passwd=%@&accountType=GOOGLE"),
        { source, platform::percentEncodedValue(email), platform::percentEncodedValue(password) });

    auto request = makeRequest(url, QStringLiteral("POST"));
    request->setPostBody(body.toUtf8());
    start(*request, &GoogleReaderSharer::loginAnswered);
}

void GoogleReaderSharer::start(platform::HttpRequest& request, void (GoogleReaderSharer::*answered)(platform::HttpRequest&))
{
    // The QPointer skips the handler if the sharer is gone before the answer arrives.
    QPointer<GoogleReaderSharer> self(this);
    auto deliver = [self, answered](platform::HttpRequest& done) {
        if (self)
            (self->*answered)(done);
    };
    request.setCompletionBlock(deliver);
    // Failure shares the completion handler, so each handler tests for errors itself:
    // loginAnswered checks error(), the others call succeeded().
    request.setFailedBlock(deliver);
    request.startAsynchronous();
}

void GoogleReaderSharer::loginAnswered(platform::HttpRequest& request)
{
    // A transport error, or no response text, yields an empty answer and so a failed login.
    loginFinished(request.error() ? LoginAnswer() : parseLoginAnswer(request.responseString().value_or(QString())));
}

GoogleReaderSharer::LoginAnswer GoogleReaderSharer::parseLoginAnswer(const QString& text)
{
    LoginAnswer answer;
    // Example: "SID=a=b\r\nAuth=x\n" gives ("SID","a=b") and ("Auth","x"); the '\r' is chopped,
    // the value keeps any later '=', and a line without a key before '=' is dropped.
    for (QString line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals > 0)
            answer.append({ line.left(equals), line.mid(equals + 1) });
    }
    return answer;
}

std::optional<QString> GoogleReaderSharer::valueOf(const LoginAnswer& answer, const QString& key)
{
    // With a duplicate key, the first occurrence in the answer wins.
    for (const auto& [name, value] : answer) {
        if (name == key)
            return value;
    }
    return std::nullopt;
}

void GoogleReaderSharer::loginFinished(const LoginAnswer& answer)
{
    // The pending state is cleared before either branch, so no password stays in a member and the
    // next login starts clean.
    const bool fromForm = std::exchange(mLoggingInFromForm, false);
    const QString email = std::exchange(mPendingEmail, QString());
    const QString password = std::exchange(mPendingPassword, QString());

    // Success means only that an Auth line is present, whatever its value or the HTTP status.
    if (!valueOf(answer, QStringLiteral("Auth"))) {
        platform::ActivityNotice::dismiss();
        forgetRefusedLogin(answer);
        showLoginError(answer);
        if (fromForm) {
            // The form stays for another try; nothing was kept.
            if (mForm)
                mForm->setBusy(false);
        } else {
            // A share from send() ends here; the alert already told the user.
            finish();
        }
        return;
    }

    // The answer is kept for later sends, which then skip the login.
    mLoginAnswer = answer;
    if (fromForm) {
        // The credentials are kept only after the service accepted them; a failed store is logged
        // and the login still counts.
        if (!platform::SharerCredentials::store(kKind, { { kEmail, email }, { kPassword, password } }))
            platform::logLine(QStringLiteral("Google Reader: the login could not be kept in the keychain"));
        platform::ActivityNotice::dismiss();
        closeForm();
        authorizationDidFinish(true);
    } else {
        getToken();
    }
}

void GoogleReaderSharer::forgetRefusedLogin(const LoginAnswer& answer)
{
    // Sent again, a refused address and password would be refused at every share; forgotten, the
    // next share asks for them.
    const QString error = valueOf(answer, QStringLiteral("Error")).value_or(QString());
    // Any other error keeps the stored credentials.
    if (error == QLatin1String("BadAuthentication") || error == QLatin1String("CaptchaRequired"))
        platform::SharerCredentials::remove(kKind, { kEmail, kPassword });
}

void GoogleReaderSharer::showLoginError(const LoginAnswer& answer)
{
    const QString error = valueOf(answer, QStringLiteral("Error")).value_or(QString());
    QString message;
    // BadAuthentication gets a localized text, any other code is shown as sent, and an empty
    // answer gets the generic message.
    if (error == QLatin1String("BadAuthentication"))
        message = platform::localizedString(QStringLiteral("Incorrect username and password"));
    else if (!error.isEmpty())
        message = error;
    else
        message = platform::localizedString(QStringLiteral("There was an error logging into Google Reader"));
    showAlert(platform::localizedString(QStringLiteral("Login Error")), message);
}

void GoogleReaderSharer::sign(platform::HttpRequest& request) const
{
    QStringList cookies;
    // Every pair of the answer goes into the cookie, not only Auth: ("SID","a"),("Auth","x")
    // becomes "SID=a; Auth=x".
    for (const auto& [name, value] : mLoginAnswer)
        cookies.append(name + QLatin1Char('=') + value);
    request.addRequestHeader(QStringLiteral("Cookie"), cookies.join(QStringLiteral("; ")));
    // mLoginAnswer is assigned only an answer that holds Auth, so this value is the one the login
    // returned.
    request.addRequestHeader(QStringLiteral("Authorization"),
        platform::fillFormat(QStringLiteral("GoogleLogin auth=%@"), { valueOf(mLoginAnswer, QStringLiteral("Auth")).value_or(QString()) }));
}

void GoogleReaderSharer::getToken()
{
    const QUrl url = tokenURL();
    if (!mayCarrySecretsTo(url)) {
        // A refused address is reported with the same message as a failed token request.
        sendDidFailWithError(platform::localizedString(QStringLiteral("There was a problem authenticating your account.")));
        return;
    }
    auto request = makeRequest(url, QStringLiteral("GET"));
    sign(*request);
    start(*request, &GoogleReaderSharer::tokenFinished);
}

void GoogleReaderSharer::tokenFinished(platform::HttpRequest& request)
{
    if (!succeeded(request)) {
        sendDidFailWithError(platform::localizedString(QStringLiteral("There was a problem authenticating your account.")));
        return;
    }
    // The response body is used as the token exactly as received, with no trimming.
    sendWithToken(request.responseString().value_or(QString()));
}

void GoogleReaderSharer::sendWithToken(const QString& token)
{
    // Only "1" or "true" give share=true; any other value, or none, sends an empty share value.
    const QString on = item().customValueForKey(QStringLiteral("share"));
    // The token goes in unencoded while the text fields are percent-encoded; the link goes through
    // percentEncodedURL.
    const QString body = platform::fillFormat(
        QStringLiteral("T=%@&linkify=false&snippet=%@&srcTitle=%@&srcUrl=%@&title=%@&url=%@&share=%@"),
        { token,
            platform::percentEncodedValue(item().text()),
            platform::percentEncodedValue(platform::Settings::string(QStringLiteral("appName"))),
            platform::percentEncodedValue(platform::Settings::string(QStringLiteral("appWebAddress"))),
            platform::percentEncodedValue(item().title()),
            platform::percentEncodedURL(item().url()),
            on == QLatin1String("1") || on == QLatin1String("true") ? QStringLiteral("true") : QString() });

    const QUrl url = noteURL();
    if (!mayCarrySecretsTo(url)) {
        sendDidFailWithError(platform::localizedString(QStringLiteral("There was a problem saving your note.")));
        return;
    }
    auto request = makeRequest(url, QStringLiteral("POST"));
    request->setPostBody(body.toUtf8());
    sign(*request);
    start(*request, &GoogleReaderSharer::noteFinished);
}

void GoogleReaderSharer::noteFinished(platform::HttpRequest& request)
{
    // mLoginAnswer is kept after the note, so the next send starts at the token request.
    if (succeeded(request))
        sendDidFinish();
    else
        sendDidFailWithError(platform::localizedString(QStringLiteral("There was a problem saving your note.")));
}
