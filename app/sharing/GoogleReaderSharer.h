#pragma once

#include "platform/sharing/AuthorizationForm.h"
#include "platform/sharing/Sharer.h"

#include <QList>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <memory>
#include <optional>

namespace platform {
class HttpClient;
class HttpRequest;
}

// The sharing toolkit's Google Reader sharer: a note that carries the item's text and title and
// names the application as its source. Every share logs in (ClientLogin), fetches an edit token and
// posts the note, one request after the other. The e-mail address and password come from the
// toolkit's login form the first time and from the keychain after that, until the service
// refuses them.
class GoogleReaderSharer : public platform::Sharer, public platform::AuthorizationFormDelegate {
    Q_OBJECT

public:
    GoogleReaderSharer();
    ~GoogleReaderSharer() override;

    QString sharerTitle() const override;

    // The account service: offline, a share with stored credentials goes into the offline queue.
    QUrl serviceURL() const override;
    // Whether the keychain holds an e-mail address and a password.
    bool isAuthorized() override;
    // The login form, or the "Offline" alert when the service cannot be reached.
    void promptAuthorization() override;
    bool send() override;

    // The login request; its answer is kept for the token and note requests.
    void getSession(const QString& email, const QString& password);
    // The note request, with the edit token as received.
    void sendWithToken(const QString& token);

    // The login form: "Login" logs in with what was typed while the form waits; the form closes
    // once the login has succeeded.
    bool authorizationFormValidate(platform::AuthorizationForm& form) override;
    void authorizationFormSave(platform::AuthorizationForm& form) override;
    void authorizationFormCancel(platform::AuthorizationForm& form) override;

private:
    // What the login answered (lines of key=value), key by key in the answer's order.
    using LoginAnswer = QList<QPair<QString, QString>>;
    static LoginAnswer parseLoginAnswer(const QString& text);

    // Starts `request`; its answer, or its failure, goes to `answered` while the sharer lives.
    void start(platform::HttpRequest& request, void (GoogleReaderSharer::*answered)(platform::HttpRequest&));
    void loginAnswered(platform::HttpRequest& request);
    void loginFinished(const LoginAnswer& answer);
    // A login that the service refused ("BadAuthentication", "CaptchaRequired") leaves no stored
    // address or password behind.
    void forgetRefusedLogin(const LoginAnswer& answer);
    void showLoginError(const LoginAnswer& answer);
    void getToken();
    void tokenFinished(platform::HttpRequest& request);
    void noteFinished(platform::HttpRequest& request);
    void formLogin(const QString& email, const QString& password);
    void closeForm();
    // Sends the login answer along as cookies and as the "GoogleLogin" authorisation.
    void sign(platform::HttpRequest& request) const;
    static std::optional<QString> valueOf(const LoginAnswer& answer, const QString& key);
    std::shared_ptr<platform::HttpRequest> makeRequest(const QUrl& url, const QString& method) const;

    std::unique_ptr<platform::HttpClient> mClient;
    LoginAnswer mLoginAnswer;
    QPointer<platform::AuthorizationForm> mForm;
    // The values typed into the form while their login runs; kept only once it has succeeded.
    QString mPendingEmail;
    QString mPendingPassword;
    bool mLoggingInFromForm { false };
};
