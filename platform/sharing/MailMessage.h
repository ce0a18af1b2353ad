#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace platform {

struct MailAttachment {
    QString fileName;
    QString mimeType;
    QByteArray data;
};

// A mail as the compose sheet fills it: an HTML body with attachments.
struct MailMessage {
    QString from;     // a bare address (user@host); may be empty for a draft
    QStringList to;   // bare addresses; none for a draft the user has not addressed yet
    QString subject;
    QString htmlBody;
    QList<MailAttachment> attachments;

    // Empty when the message can be written out; otherwise a sentence saying what is wrong
    // (an address or a MIME type that would break the message's structure).
    QString problem() const;
    // The whole message in MIME form with CRLF line ends: From, To, Subject (encoded words when
    // not plain ASCII), Date, Message-ID, MIME-Version and a multipart/mixed body with the HTML
    // part and the attachments, all in base64. Call only when problem() is empty.
    QByteArray toMime() const;
};

// A bare address of printable ASCII with one '@' and nothing that could end a header or an SMTP
// command (no spaces, controls, angle brackets, commas ...).
bool isValidMailAddress(const QString& address);

}
