#pragma once

#include <QString>

namespace platform {

// The outgoing mail account from the settings: `smtpURL` (smtp://host:587 or smtps://host:465),
// `smtpUser` and `mailFrom`. The password lives in the keychain under keychainService and the
// account's smtpUser.
struct MailAccount {
    static constexpr const char* keychainService = "tavik-smtp";

    QString smtpURL;
    QString smtpUser;
    QString mailFrom;

    static MailAccount fromSettings();
    // An account is set when it names a server and a sender.
    bool isConfigured() const { return !smtpURL.isEmpty() && !mailFrom.isEmpty(); }
    // TLS may be skipped only for a server on this machine (127.0.0.0/8, ::1, localhost).
    bool isLoopback() const;
};

}
