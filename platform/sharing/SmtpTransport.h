#pragma once

#include "platform/sharing/MailMessage.h"

#include <QString>
#include <functional>

namespace platform {

struct MailSendResult {
    bool sent = false;
    QString error;  // a sentence for the user when not sent; never holds a secret
};

// Sends a mail by SMTP through the account in the settings (MailAccount), with its password
// from the keychain. TLS is required (STARTTLS or smtps) except for a server on this machine.
// The envelope sender is the account's mailFrom, which also fills an empty From.
class SmtpTransport {
public:
    // Sends on the calling thread and returns when the server has taken the mail or refused it.
    static MailSendResult sendBlocking(MailMessage message);
    // Sends on a worker thread; completion runs on the main thread. The send counts as pending
    // work until completion has run.
    static void send(MailMessage message, std::function<void(const MailSendResult&)> completion);
};

}
