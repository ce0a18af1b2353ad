#pragma once

#include "platform/net/HttpRequestDelegate.h"
#include "platform/sharing/AuthorizationForm.h"
#include "platform/sharing/OAuthSharer.h"
#include "platform/sharing/TwitterForm.h"

#include <QStringList>
#include <memory>

// Tweets a share. The general share item (a file item) becomes an image item whose tweet text is
// its title; the GIF then goes, with the tweet text and the user's Twitter credentials, in one
// multipart POST to the upload-and-post service, which posts the tweet. Link and text items are
// posted straight to Twitter, links first shortened. None of the keys, secrets or tokens is ever
// logged or shown.
class TwitterSharer : public platform::OAuthSharer,
                      public platform::TwitterFormDelegate,
                      public platform::HttpRequestDelegate,
                      public platform::AuthorizationFormDelegate {
    Q_OBJECT

public:
    TwitterSharer();

    bool shouldAutoShare() const override { return false; }
    bool isAuthorized() override;
    void promptAuthorization() override;

    // The user-name-and-password sign-in.
    bool authorizationFormValidate(platform::AuthorizationForm& form) override;
    void authorizationFormSave(platform::AuthorizationForm& form) override;
    void authorizationFormCancel(platform::AuthorizationForm& form) override;
    void tokenAccessModifyRequest(platform::oauth::Parameters& parameters) override;
    void tokenAccessTicketDidFinishWithData(bool succeeded, const QByteArray& data) override;

    void show() override;
    void showTwitterForm();
    void sendForm(platform::TwitterForm& form) override;
    void twitterFormCancelled(platform::TwitterForm& form) override;

    void shortenURL();
    void shortenURLFinished(platform::HttpRequest& request);

    bool validate() const;
    bool send() override;
    // A refused tweet text reopens the form, so the share goes on.
    void sendDidNotStart() override { }

    void sendStatus();
    void sendStatusTicketDidFinishWithData(bool succeeded, const QByteArray& data);
    void sendStatusTicketDidFailWithError(const QString& error);

    void sendImage();
    void requestFinished(platform::HttpRequest& request) override;
    void requestFailed(platform::HttpRequest& request) override;

    void followMe();

    bool xAuth() const { return mXAuth; }
    void setXAuth(bool xAuth) { mXAuth = xAuth; }

    QString sharerTitle() const override;
    QUrl serviceURL() const override;

    static bool canShareURL() { return true; }
    static bool canShareText() { return true; }
    static bool canShareImage() { return true; }
    static QString authorizationFormCaption();
    static QList<platform::AuthorizationForm::Field> authorizationFormFields();

    // The tweet text, kept among the item's custom values.
    QString status() const;
    void setStatus(const QString& status);

    // The answer of the URL-shortening service for a link that is already one of its own.
    static constexpr const char* alreadyShortAnswer = "ALREADY_A_SHORT_LINK";

private:
    // The shortening service's answer; empty when none came.
    void shortenAnswerReceived(const QString& answer);

    bool mXAuth { false };
    QString mXAuthUsername;
    QString mXAuthPassword;
    std::shared_ptr<platform::HttpRequest> mRequest;
};
