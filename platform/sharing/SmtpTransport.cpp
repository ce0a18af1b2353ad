/*
 * Sends one mail through libcurl's SMTP support. sendBlocking checks the account and the message,
 * reads the password from the keychain, and builds the recipient list and the envelope sender. It
 * then sets the curl options, with time limits sized to the mail, and runs the transfer through
 * performStoppable. Each early return goes through failure, which logs an excerpt of the reason
 * and returns an unsent result. send runs sendBlocking on the global thread pool and delivers its
 * result on the main thread.
 */
#include "platform/sharing/SmtpTransport.h"

#include "platform/core/Keychain.h"
#include "platform/core/Log.h"
#include "platform/core/MainThread.h"
#include "platform/core/PendingWork.h"
#include "platform/net/CurlHandles.h"
#include "platform/net/StoppableTransfer.h"
#include "platform/net/TransferLimits.h"
#include "platform/sharing/MailAccount.h"

#include <QThreadPool>
#include <cstring>
#include <curl/curl.h>
#include <memory>

namespace platform {
namespace {

// The MIME text and how much of it curl has already taken; readUpload advances offset on each
// call.
struct Upload {
    QByteArray data;
    qsizetype offset = 0;
};

size_t readUpload(char* buffer, size_t size, size_t count, void* user)
{
    auto* upload = static_cast<Upload*>(user);
    // Copies no more than the room curl offers (size * count) and no more than what is left. For
    // example, 100 bytes of mail at offset 64 with a 16 KB buffer copies 36 bytes. Once offset
    // reaches the size this returns 0, which ends the upload.
    const size_t n = std::min(size * count, size_t(upload->data.size() - upload->offset));
    std::memcpy(buffer, upload->data.constData() + upload->offset, n);
    upload->offset += qsizetype(n);
    return n;
}

// A server's replies are a few lines each.
constexpr qint64 kMostReplyBytes = 64 * 1024;
// Passed to transferLimits as the stall time; its stallSeconds then feeds both the low-speed
// window and the server response timeout.
constexpr int kStallSeconds = 30;

// The log gets only an excerpt, while the returned result keeps the whole reason for the user.
MailSendResult failure(const QString& reason)
{
    logLine(QStringLiteral("Mail not sent: %1").arg(logExcerpt(reason)));
    return { false, reason };
}

}

MailSendResult SmtpTransport::sendBlocking(MailMessage message)
{
    const MailAccount account = MailAccount::fromSettings();
    if (!account.isConfigured())
        return failure(QStringLiteral("No mail account is set up."));
    if (message.to.isEmpty())
        return failure(QStringLiteral("The mail has no recipient."));
    // Checked even when the message brings its own From, because the account's address is always
    // the envelope sender below.
    if (!isValidMailAddress(account.mailFrom))
        return failure(QStringLiteral("The sender address \"%1\" is not a valid mail address.").arg(account.mailFrom.simplified()));
    if (message.from.isEmpty())
        message.from = account.mailFrom;
    // Runs after From has been filled, so a message lacking only From passes.
    if (const QString problem = message.problem(); !problem.isEmpty())
        return failure(problem);

    QByteArray password;
    // Without a user name no password is looked up, and no credentials are given to curl.
    if (!account.smtpUser.isEmpty()) {
        const std::optional<QString> stored = Keychain::read(QString::fromLatin1(MailAccount::keychainService), account.smtpUser);
        if (!stored)
            return failure(QStringLiteral("No password is stored for the mail account %1.").arg(account.smtpUser));
        password = stored->toUtf8();
    }

    // If global init fails, curl_easy_init is never called, and the null handle takes the same
    // failure path.
    const curl::Easy curl(curl::ensureGlobalInit() ? curl_easy_init() : nullptr);
    if (!curl)
        return failure(QStringLiteral("The mail transport cannot start."));

    curl::HeaderList recipients;
    for (const QString& address : std::as_const(message.to)) {
        // Each address is sent in angle brackets. Once the list is non-empty, curl_slist_append
        // hands back the same head, so ownership is released before reset; resetting straight to
        // that pointer would free the list being kept. On null the old list is untouched and still
        // owned.
        curl_slist* grown = curl_slist_append(recipients.get(), ("<" + address.toLatin1() + ">").constData());
        if (!grown)
            return failure(QStringLiteral("The mail transport ran out of memory."));
        (void)recipients.release();
        recipients.reset(grown);
    }

    // The mail is rendered once; its size sets both INFILESIZE and the transfer limits.
    Upload upload { message.toMime() };
    // Zeroed, so an empty first byte means curl wrote no detail.
    char errorText[CURL_ERROR_SIZE] = {};
    const QByteArray url = account.smtpURL.toUtf8();
    const QByteArray user = account.smtpUser.toUtf8();
    const QByteArray sender = "<" + account.mailFrom.toLatin1() + ">";

    CURLcode rc = CURLE_OK;
    // After the first failing option later calls are skipped and rc keeps that first error, so one
    // check after all options reports it.
    auto set = [&](CURLoption option, auto value) {
        if (rc == CURLE_OK)
            rc = curl_easy_setopt(curl.get(), option, value);
    };
    set(CURLOPT_ERRORBUFFER, errorText);
    set(CURLOPT_NOSIGNAL, 1L);
    set(CURLOPT_URL, url.constData());
    set(CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    set(CURLOPT_USE_SSL, long(account.isLoopback() ? CURLUSESSL_TRY : CURLUSESSL_ALL));
    const TransferLimits limits = transferLimits(kStallSeconds, upload.data.size(), kMostReplyBytes);
    set(CURLOPT_CONNECTTIMEOUT_MS, long(limits.connect.count()));
    set(CURLOPT_LOW_SPEED_LIMIT, lowSpeedBytesPerSecond);
    set(CURLOPT_LOW_SPEED_TIME, limits.stallSeconds);
    // Every reply, the one to the end of the mail included, within the stall time; and QUIT is
    // said before the transfer ends, under its limits, not later when nothing watches the wait.
    set(CURLOPT_SERVER_RESPONSE_TIMEOUT, limits.stallSeconds);
    set(CURLOPT_FORBID_REUSE, 1L);
    if (!user.isEmpty()) {
        set(CURLOPT_USERNAME, user.constData());
        set(CURLOPT_PASSWORD, password.constData());
    }
    set(CURLOPT_MAIL_FROM, sender.constData());
    set(CURLOPT_MAIL_RCPT, recipients.get());
    set(CURLOPT_UPLOAD, 1L);
    set(CURLOPT_READFUNCTION, &readUpload);
    set(CURLOPT_READDATA, &upload);
    set(CURLOPT_INFILESIZE_LARGE, curl_off_t(upload.data.size()));
    // Reports the first option that curl refused.
    if (rc != CURLE_OK)
        return failure(QStringLiteral("The mail transport cannot be set up: %1").arg(QString::fromUtf8(curl_easy_strerror(rc))));

    // The password copy is overwritten right after the transfer, whether it succeeded or failed.
    const StoppableTransferResult transfer = performStoppable(curl.get(), limits.overall);
    password.fill('\0');
    // The mail sheet says that the mail was not sent; the reason is the transport's own text.
    QString detail = transfer.cutOffReason(limits.overall);
    // A cut-off reason from the stoppable transfer wins. Otherwise a curl error is shown with
    // curl's own error-buffer text when it wrote one, else the generic text for the code.
    if (detail.isEmpty() && transfer.code != CURLE_OK)
        detail = QString::fromUtf8(errorText[0] ? errorText : curl_easy_strerror(transfer.code));
    if (!detail.isEmpty())
        return failure(detail);
    return { true, QString() };
}

void SmtpTransport::send(MailMessage message, std::function<void(const MailSendResult&)> completion)
{
    // Shared by both lambdas, so the pending work lasts until completion has run on the main
    // thread.
    auto pending = std::make_shared<PendingWork::Scope>();
    QThreadPool::globalInstance()->start([message = std::move(message), completion = std::move(completion), pending]() {
        const MailSendResult result = sendBlocking(message);
        runOnMain([result, completion, pending]() mutable {
            completion(result);
            // Ended after completion returns; the inner lambda is mutable so that it can reset its
            // copy.
            pending.reset();
        });
    });
}

}
