/*
 * Sends share mails through the SMTP transport to SmtpSink, a local server that records each
 * message as JSON fields. Checks that headers, body and attachment survive; that refusals explain
 * themselves without the password; that time limits hold; and that drafts are saved as files. Each
 * test gets a temporary home whose settings point at the sink, plus a keychain entry for the
 * sink's user.
 */
#include "tests/support/SmtpSink.h"

#include "tests/support/LoopbackServer.h"

#include "platform/core/Keychain.h"
#include "platform/core/MainThread.h"
#include "platform/core/PendingWork.h"
#include "platform/sharing/MailAccount.h"
#include "platform/sharing/MailDrafts.h"
#include "platform/sharing/SmtpTransport.h"
#include "tests/support/TempHome.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <gtest/gtest.h>

using namespace platform;

namespace {

const QString password = QStringLiteral("s3cret-Pass");

QByteArray gifBytes()
{
    // i * 7 % 256 runs through every byte value because 7 is odd, so the data holds zeros and line
    // ends. It closes with CR LF, dot, CR LF, the SMTP end-of-data sequence, which must not end
    // the mail early.
    QByteArray bytes = "GIF89a";
    for (int i = 0; i < 5000; ++i)
        bytes += char(i * 7 % 256);
    return bytes + "\r\n.\r\n";
}

MailMessage shareMail(const QStringList& to, const QString& subject)
{
    MailMessage message;
    message.to = to;
    message.subject = subject;
    // The Japanese text and the runs of spaces in the HTML body must come back unchanged.
    message.htmlBody = "Check out my cool Tavik Animation! <br/>   Brackenmoor LLCが投稿作品の使用権をもつことをご了承ください。"
                       "<br/><br/>Attached: " + subject;
    message.attachments.append({ "Tavik.gif", "image/gif", gifBytes() });
    return message;
}

// Checks what any sent or saved message must keep: the subject's encoded words decode back, no
// header line passes 78 characters, no line feed stands without a carriage return, and the HTML
// and the attachment come back byte for byte.
void expectIntact(const QJsonObject& received, const MailMessage& sent)
{
    EXPECT_EQ(received["subject"].toString(), sent.subject);
    EXPECT_TRUE(received["subjectWordsValid"].toBool());
    EXPECT_LE(received["longestHeaderLine"].toInt(), 78);
    EXPECT_EQ(received["bareLineFeeds"].toInt(), 0);
    EXPECT_EQ(received["contentType"].toString(), "multipart/mixed");
    EXPECT_EQ(received["mimeVersion"].toString(), "1.0");
    EXPECT_FALSE(received["date"].toString().isEmpty());
    EXPECT_TRUE(received["messageId"].toString().startsWith('<'));
    EXPECT_EQ(received["htmlType"].toString(), "text/html");
    EXPECT_EQ(received["html"].toString(), sent.htmlBody);
    const QJsonArray attachments = received["attachments"].toArray();
    ASSERT_EQ(attachments.size(), 1);
    EXPECT_EQ(attachments[0]["filename"].toString(), "Tavik.gif");
    EXPECT_EQ(attachments[0]["contentType"].toString(), "image/gif");
    EXPECT_EQ(QByteArray::fromBase64(attachments[0]["data"].toString().toLatin1()), gifBytes());
}

class MailTest : public ::testing::Test {
protected:
    MailTest()
    {
        // The password is kept in memory for this run: no Secret Service here.
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/tavik-test-bus");
        EXPECT_TRUE(Keychain::store(MailAccount::keychainService, "alice", password));
        // Members are built before this body runs, so the sink's port is known here.
        home.setSettings(QStringLiteral(R"({"smtpURL": "smtp://127.0.0.1:%1", "smtpUser": "alice",
                                            "mailFrom": "tavik@example.test"})")
                             .arg(sink.port()).toUtf8());
    }

    testsupport::TempHome home;
    SmtpSink sink { "alice", password };
};

TEST_F(MailTest, SendsOneMessageWithJapaneseSubjectBodyAndAttachmentIntact)
{
    const MailMessage message = shareMail({ "popular@example.test" },
        "#Tavik (ダウンロード http://example.test/dl) アプリで作ったパラパラアニメ\u3000#gif #app #iPhone! @Brackenmoor ===>");
    const MailSendResult result = SmtpTransport::sendBlocking(message);
    ASSERT_TRUE(result.sent) << result.error.toStdString();

    const QList<QJsonObject> received = sink.messages();
    ASSERT_EQ(received.size(), 1);
    EXPECT_TRUE(received[0]["authenticated"].toBool());
    EXPECT_EQ(received[0]["envelopeFrom"].toString(), "tavik@example.test");
    EXPECT_EQ(received[0]["envelopeTo"].toArray(), QJsonArray { "popular@example.test" });
    // One To header holding the one recipient.
    EXPECT_EQ(received[0]["toHeaders"].toInt(), 1);
    EXPECT_EQ(received[0]["to"].toArray(), QJsonArray { "popular@example.test" });
    EXPECT_EQ(received[0]["from"].toString(), "tavik@example.test");
    expectIntact(received[0], message);
}

TEST_F(MailTest, SendInTheBackgroundCompletesOnTheMainThread)
{
    const int before = PendingWork::count();
    std::optional<MailSendResult> result;
    bool onMain = false;
    // The callback checks that it runs on the main thread while the send still counts as pending
    // work.
    SmtpTransport::send(shareMail({ "someone@example.test" }, "Hi"), [&](const MailSendResult& r) {
        result = r;
        onMain = isMainThread();
        EXPECT_GT(PendingWork::count(), before);
    });
    EXPECT_GT(PendingWork::count(), before);
    const QDeadlineTimer deadline(60000);
    while (!result && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    ASSERT_TRUE(result.has_value());
    EXPECT_TRUE(result->sent) << result->error.toStdString();
    EXPECT_TRUE(onMain);
    QCoreApplication::processEvents();
    // Once the callback has returned and one more event pass has run, the pending count is back
    // where it started.
    EXPECT_EQ(PendingWork::count(), before);
    EXPECT_EQ(sink.messages().size(), 1);
}

TEST_F(MailTest, RefusedSendsSayWhyAndNeverShowThePassword)
{
    struct Case {
        const char* name;
        QStringList to;
        QString storedPassword;
        QByteArray settings;
        QString says; // a piece of the error, when the transport itself refuses
    };
    const QByteArray noAccount = R"({"smtpURL": "", "mailFrom": "tavik@example.test"})";
    const QByteArray senderWithLineBreak = QStringLiteral(R"({"smtpURL": "smtp://127.0.0.1:%1", "smtpUser": "alice",
                                                             "mailFrom": "tavik@example.test\n"})")
                                               .arg(sink.port())
                                               .toUtf8();
    // Cases with no settings keep the last ones written, so the sender case must come before the
    // no-account case, which replaces them. An empty says matches any error, as QString::contains
    // does for an empty string.
    const Case cases[] = {
        { "no recipient", {}, password, {}, "no recipient" },
        { "header injection", { "a@example.test\r\nBcc: b@example.test" }, password, {}, "is not a valid mail address" },
        { "recipient with a final line break", { "a@example.test\n" }, password, {}, "is not a valid mail address" },
        { "wrong password", { "a@example.test" }, "wrong-" + password, {}, {} },
        { "sender with a final line break", { "a@example.test" }, password, senderWithLineBreak, "is not a valid mail address" },
        { "no account", { "a@example.test" }, password, noAccount, "No mail account" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Stored each time, so the wrong password lasts only for its own case.
        ASSERT_TRUE(Keychain::store(MailAccount::keychainService, "alice", c.storedPassword));
        if (!c.settings.isEmpty())
            home.setSettings(c.settings);
        const MailSendResult result = SmtpTransport::sendBlocking(shareMail(c.to, "Hi"));
        EXPECT_FALSE(result.sent);
        EXPECT_FALSE(result.error.isEmpty());
        EXPECT_TRUE(result.error.contains(c.says)) << result.error.toStdString();
        // The wrong password contains the real one, so this also rules out echoing what was
        // stored.
        EXPECT_FALSE(result.error.contains(password));
    }
    // No case got a message through to the sink.
    EXPECT_TRUE(sink.messages().isEmpty());
    QFile log(home.root() + "/Library/Logs/tavik.log");
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // The log file is searched as well as the errors.
    EXPECT_FALSE(log.readAll().contains(password.toUtf8()));
}

TEST_F(MailTest, AServerThatNeverGreetsFailsTheSendOnceTheLimitPasses)
{
    // An HTTP server waits for a request, so it never sends the mail server's greeting.
    testsupport::LoopbackServer silent;
    ASSERT_TRUE(silent.isRunning());
    // The scale shrinks the network limits, so the missing greeting times out in a fraction of the
    // usual wait.
    home.setSettings(QStringLiteral(R"({"smtpURL": "smtp://127.0.0.1:%1", "smtpUser": "alice",
                                        "mailFrom": "tavik@example.test", "networkTimeLimitScale": 0.05})")
                         .arg(silent.url("/").port())
                         .toUtf8());
    const MailSendResult result = SmtpTransport::sendBlocking(shareMail({ "a@example.test" }, "Hi"));
    EXPECT_FALSE(result.sent);
    EXPECT_TRUE(result.error.contains("timed out")) << result.error.toStdString();
}

// The wait for the answer to the end of the mail happens inside curl, and keeps the limits all
// the same: the stall time here, a few seconds at this scale, where curl's own wait is minutes.
TEST_F(MailTest, AServerSilentAfterTheMailFailsTheSendWithinItsLimits)
{
    // Receives the whole mail but never answers its end.
    SmtpSink silent { "alice", password, SmtpSink::Answer::NothingAfterTheMail };
    home.setSettings(QStringLiteral(R"({"smtpURL": "smtp://127.0.0.1:%1", "smtpUser": "alice",
                                        "mailFrom": "tavik@example.test", "networkTimeLimitScale": 0.05})")
                         .arg(silent.port())
                         .toUtf8());
    QElapsedTimer sending;
    sending.start();
    const MailSendResult result = SmtpTransport::sendBlocking(shareMail({ "a@example.test" }, "Hi"));
    EXPECT_FALSE(result.sent);
    EXPECT_EQ(silent.messages().size(), 1) << "the whole mail went out before the wait";
    EXPECT_LT(sending.elapsed(), 30000) << result.error.toStdString();
}

TEST_F(MailTest, DraftsNeedNoRecipientAndEachSaveMakesANewFile)
{
    const QString title = "Check out my motion #gif Animation by #Tavik (Download: http://example.test/download/long-link) "
                          "#App #iPhone! @Brackenmoor ===>";
    const MailMessage message = shareMail({}, title);
    const std::optional<QString> first = MailDrafts::save(message);
    const std::optional<QString> second = MailDrafts::save(message);
    ASSERT_TRUE(first && second);
    EXPECT_NE(*first, *second);
    EXPECT_EQ(QDir(MailDrafts::folderPath()).entryList(QDir::Files).size(), 2);
    EXPECT_TRUE(first->startsWith(home.root() + "/Library/Mail/Drafts/"));

    // The draft file is parsed like a received mail, so the same checks apply, and it has no To
    // header at all.
    const QJsonObject draft = SmtpSink::parse(*first);
    EXPECT_EQ(draft["toHeaders"].toInt(), 0);
    EXPECT_EQ(draft["from"].toString(), "tavik@example.test");
    expectIntact(draft, message);
}

TEST(MailAccount, TlsMayBeSkippedOnlyForThisMachine)
{
    const std::pair<const char*, bool> cases[] = {
        { "smtp://localhost:25", true },
        { "smtp://127.0.0.1:2525", true },
        { "smtp://127.200.1.1", true },
        { "smtp://[::1]:25", true },
        { "smtp://mail.example.test:587", false },
        { "smtp://128.0.0.1:25", false },
        { "smtp://localhost.example.test:25", false },
        { "smtp://[::2]:25", false },
    };
    for (const auto& [url, loopback] : cases)
        EXPECT_EQ((MailAccount { url, {}, {} }.isLoopback()), loopback) << url;
}

}
