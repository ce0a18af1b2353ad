/*
 * Drives the main screen's two mail actions end to end against a local SMTP sink. It checks what
 * reaches the sink, what the compose sheet shows, and which alerts follow. The fixture makes the
 * main screen controller the window's root, so an open compose sheet is the window's second
 * screen, and sheet() looks for it there. Each test writes the GIF when it needs one, triggers a
 * mail action, then calls waitIdle before reading screens, alerts, drafts or the sink. The
 * destructor answers leftover alerts and finishes any active sharer, so none of that state carries
 * into the next test.
 */
#include "MainScreenFixture.h"
#include "UserPref.h"
#include "platform/core/PendingWork.h"
#include "platform/sharing/MailComposeViewController.h"
#include "platform/sharing/MailDrafts.h"
#include "platform/sharing/RecentSharers.h"
#include "platform/sharing/Sharer.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Window.h"
#include "tests/support/SmtpSink.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include "tests/support/SampleData.h"

#include <QFile>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextBrowser>

namespace {

using platform::AlertView;
using platform::MailComposeViewController;

const QString kMailbox = "popular@tavik-app.example";
const QString kLink = "https://www.tavik-app.example/download";

// The main screen in a window with the mail account on a local SMTP server, the way the program
// runs it.
class MailShareTest : public MainScreenTest {
protected:
    MailShareTest()
    {
        // Cleared before the settings are written, so values cached by an earlier test are not
        // read in place of the new ones.
        UserPref::sharedCache()->clearCache();
        // The account points at the sink's own port on the loopback address, so a sent mail shows
        // up in sink.messages().
        useAccount(QString("smtp://127.0.0.1:%1").arg(sink.port()));
        window.setRootViewController(&load());
        window.makeKeyAndVisible();
    }
    ~MailShareTest() override
    {
        // Alerts are answered first, then any sharer still running is finished, and waitIdle lets
        // the work this starts end before the window and sink members are destroyed.
        for (AlertView* alert : AlertView::visibleAlerts())
            alert->clickButtonAtIndex(0);
        for (platform::Sharer* sharer : platform::Sharer::active())
            sharer->finish();
        waitIdle();
    }

    void useAccount(const QString& smtpURL)
    {
        // kLink, kMailbox and the SMTP URL fill %1, %2 and %3 in that order; an empty smtpURL is
        // how a test sets up having no account.
        home.setSettings(QString(R"({"downloadLinkURL": "%1", "popularMailbox": "%2", "smtpURL": "%3",
                                     "smtpUser": "", "mailFrom": "maker@tavik-app.example"})")
                             .arg(kLink, kMailbox, smtpURL)
                             .toUtf8());
    }
    void writeGif()
    {
        // Tavik.gif in the documents folder is the name that the attachment checks below expect.
        QFile file(home.documents() + "/Tavik.gif");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(testsupport::sampleGifBytes());
    }
    MailComposeViewController* sheet()
    {
        const QList<platform::ViewController*> screens = window.screens();
        // Exactly two screens means the main screen plus one presented sheet; with one screen, or
        // when the top screen is not a compose controller, the result is null.
        return screens.size() == 2 ? qobject_cast<MailComposeViewController*>(screens.last()) : nullptr;
    }
    template <typename T>
    T* sheetControl(const char* name) { return sheet()->view()->findChild<T*>(name); }
    QStringList alertTitles()
    {
        QStringList titles;
        for (AlertView* alert : AlertView::visibleAlerts())
            titles << alert->title() + "|" + alert->message();
        return titles;
    }
    // Counts only plain files, so a subfolder in the drafts folder does not count as a draft.
    int drafts() { return int(QDir(platform::MailDrafts::folderPath()).entryList(QDir::Files).size()); }

    SmtpSink sink;
    platform::Window window { QRect(0, 0, 320, 480) };
};

TEST_F(MailShareTest, PopularPageMailGoesToTheMailboxAndThePromptFollows)
{
    writeGif();
    load().emailUsClicked(nullptr);
    waitIdle();
    ASSERT_NE(sheet(), nullptr);
    // The hint shows over the sheet; closing it leaves the sheet open.
    ASSERT_EQ(alertTitles(), QStringList { "|Please select \"Actual Size\" when you send." });
    AlertView::visibleAlerts().first()->clickButtonAtIndex(0);
    ASSERT_NE(sheet(), nullptr);

    EXPECT_EQ(sheetControl<QLineEdit>("mailTo")->text(), kMailbox);
    EXPECT_EQ(sheetControl<QLineEdit>("mailSubject")->text(), "Tavik Popular Page Submit Email");
    EXPECT_TRUE(sheetControl<QTextBrowser>("mailBody")->toPlainText().contains("Attached: Tavik Popular Page Submit Email"));
    EXPECT_TRUE(sheetControl<QLabel>("mailAttachment")->text().startsWith("Tavik.gif ("));
    EXPECT_TRUE(sheetControl<QLabel>("mailAccountHint")->isHidden());
    auto* send = sheetControl<QPushButton>("mailSend");
    ASSERT_TRUE(send->isVisible() && send->isEnabled());
    // Opening the sheet already records the mail sharer as recently used for file shares, before
    // anything is sent.
    EXPECT_EQ(platform::RecentSharers::forType(platform::ShareType::File), QStringList { "MailSharer" });

    send->click();
    waitIdle();
    EXPECT_EQ(window.screens().size(), 1) << "the sheet closes once the mail is out";
    const QList<QJsonObject> received = sink.messages();
    ASSERT_EQ(received.size(), 1);
    // envelopeTo is the SMTP recipient list and to is the header; both must hold only the popular
    // mailbox.
    EXPECT_EQ(received[0]["envelopeTo"].toArray(), QJsonArray { kMailbox });
    EXPECT_EQ(received[0]["to"].toArray(), QJsonArray { kMailbox });
    EXPECT_EQ(received[0]["subject"].toString(), "Tavik Popular Page Submit Email");
    EXPECT_EQ(received[0]["html"].toString(),
        "Check out my cool Tavik Animation! <br/>   I hereby agree that Brackenmoor LLC shall havethe right to use the "
        "above-mentioned work. <br/><br/>Attached: Tavik Popular Page Submit Email");
    const QJsonArray attachments = received[0]["attachments"].toArray();
    ASSERT_EQ(attachments.size(), 1);
    EXPECT_EQ(attachments[0]["filename"].toString(), "Tavik.gif");
    EXPECT_EQ(attachments[0]["contentType"].toString(), "image/gif");
    // The attachment arrives base64-encoded in the sink's JSON, and decoding it must give back
    // exactly the bytes writeGif wrote.
    EXPECT_EQ(QByteArray::fromBase64(attachments[0]["data"].toString().toLatin1()), testsupport::sampleGifBytes());

    // The main screen shows again: the feedback prompt, and no notice about the mail.
    EXPECT_EQ(alertTitles(), QStringList { "Thank You!|I hope you like Tavik. Would you like to give some feedback?" });
    // The flag armed by building the share item is cleared once the feedback prompt has been
    // shown.
    EXPECT_FALSE(load().justFinished());
    EXPECT_EQ(drafts(), 0);
    EXPECT_TRUE(platform::Sharer::active().isEmpty());
}

TEST_F(MailShareTest, GeneralMailHasNoRecipientUntilTheUserTypesOne)
{
    writeGif();
    load().emailClicked(nullptr);
    waitIdle();
    ASSERT_NE(sheet(), nullptr);
    // Unlike the popular-page mail, the general mail raises no hint alert.
    EXPECT_TRUE(alertTitles().isEmpty());
    auto* to = sheetControl<QLineEdit>("mailTo");
    auto* send = sheetControl<QPushButton>("mailSend");
    EXPECT_TRUE(to->text().isEmpty());
    // Send stays disabled while To is empty and turns on as soon as any text is set.
    EXPECT_FALSE(send->isEnabled());
    const QString title = "Check out my motion #gif Animation by #Tavik (Download: " + kLink + ") #App #iPhone! @Brackenmoor ===>";
    EXPECT_EQ(sheetControl<QLineEdit>("mailSubject")->text(), title);

    to->setText("friend@example.test");
    ASSERT_TRUE(send->isEnabled());
    send->click();
    waitIdle();
    const QList<QJsonObject> received = sink.messages();
    ASSERT_EQ(received.size(), 1);
    EXPECT_EQ(received[0]["to"].toArray(), QJsonArray { "friend@example.test" });
    EXPECT_EQ(received[0]["subject"].toString(), title);
    const QString html = received[0]["html"].toString();
    // Only the start and the end are fixed, because this fixture's settings give no otherWorksURL
    // for the link in between.
    EXPECT_TRUE(html.startsWith("<br/>\tDownload Tavik in App Store! - <a href=" + kLink + ">" + kLink + "</a>"));
    EXPECT_TRUE(html.endsWith("'>See Other works</a><br/><br/>Attached: " + title));
}

TEST_F(MailShareTest, EveryEndClosesTheSheetAndOnlyAFailedSendIsTold)
{
    writeGif();
    // One row for each way to close the sheet. drafts is a running total, because all cases run
    // one after another in the same fixture: cancel leaves 0, saving a draft makes 1, and the
    // failed send keeps a second one, so 2.
    struct Case {
        const char* name;
        const char* button;
        bool serverUp;
        int drafts;
        bool toldNotSent;
    };
    const Case cases[] = {
        { "cancel", "mailCancel", true, 0, false },
        { "save draft", "mailSaveDraft", true, 1, false },
        { "failed send keeps a draft", "mailSend", false, 2, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.serverUp)
            useAccount("smtp://127.0.0.1:1");
        load().emailUsClicked(nullptr);
        waitIdle();
        // Answers the popular-page hint so the sheet can be used.
        AlertView::visibleAlerts().first()->clickButtonAtIndex(0);
        ASSERT_NE(sheet(), nullptr);
        sheetControl<QPushButton>(c.button)->click();
        waitIdle();
        EXPECT_EQ(window.screens().size(), 1);
        EXPECT_EQ(drafts(), c.drafts);
        EXPECT_TRUE(sink.messages().isEmpty());
        // Besides the feedback prompt, only a failed send has something to say.
        QStringList alerts = alertTitles();
        if (c.toldNotSent) {
            // QDir::Time sorts newest first, so first() is the draft the failed send just kept,
            // and the alert must name its path.
            const QString draft = QDir(platform::MailDrafts::folderPath()).entryInfoList(QDir::Files, QDir::Time).first().filePath();
            ASSERT_FALSE(alerts.isEmpty());
            EXPECT_TRUE(alerts.first().startsWith("Mail Not Sent|The mail could not be sent: ")) << alerts.first().toStdString();
            // Counting the phrase checks that the error detail between the prefix and the suffix
            // does not repeat it.
            EXPECT_EQ(alerts.first().count("could not be sent"), 1) << alerts.first().toStdString();
            EXPECT_TRUE(alerts.first().endsWith("It was kept as a draft in " + draft + ".")) << alerts.first().toStdString();
            AlertView::visibleAlerts().first()->clickButtonAtIndex(0);
            alerts.removeFirst();
        }
        // Once the failure notice is answered, at most the feedback prompt remains.
        ASSERT_LE(alerts.size(), 1);
        if (!alerts.isEmpty()) {
            EXPECT_TRUE(alerts.first().startsWith("Thank You!|"));
            AlertView::visibleAlerts().first()->clickButtonAtIndex(0);
        }
    }
    // After all cases the newest draft is the one from the failed send to the popular mailbox, so
    // its To header must name that mailbox.
    QFile draft(QDir(platform::MailDrafts::folderPath()).entryInfoList(QDir::Files, QDir::Time).first().filePath());
    ASSERT_TRUE(draft.open(QIODevice::ReadOnly));
    EXPECT_TRUE(draft.readAll().contains("To: " + kMailbox.toLatin1()));
}

// A draft that cannot be written is told, and the sheet stays with what the user wrote.
TEST_F(MailShareTest, DraftThatCannotBeSavedIsToldAndTheSheetStays)
{
    writeGif();
    // A plain file at home/Library/Mail stands where the drafts folder would be created, so saving
    // a draft has to fail.
    testsupport::writeFile(home.root() + "/Library/Mail", "a file where the drafts' folder would go");
    load().emailClicked(nullptr);
    waitIdle();
    ASSERT_NE(sheet(), nullptr);
    sheetControl<QLineEdit>("mailSubject")->setText("Still here");
    sheetControl<QPushButton>("mailSaveDraft")->click();
    waitIdle();

    // A failed save must neither close the sheet nor lose the subject the user edited.
    ASSERT_NE(sheet(), nullptr) << "the sheet stays open";
    EXPECT_EQ(sheetControl<QLineEdit>("mailSubject")->text(), "Still here");
    const QStringList alerts = alertTitles();
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_TRUE(alerts.first().startsWith("Draft Not Saved|The draft could not be saved: The drafts folder "))
        << alerts.first().toStdString();
    AlertView::visibleAlerts().first()->clickButtonAtIndex(0);

    sheetControl<QPushButton>("mailCancel")->click();
    waitIdle();
    EXPECT_EQ(window.screens().size(), 1);
}

TEST_F(MailShareTest, WithoutAnAccountTheSheetOffersNoSendAndSaysHow)
{
    writeGif();
    useAccount("");
    load().emailClicked(nullptr);
    waitIdle();
    ASSERT_NE(sheet(), nullptr);
    EXPECT_TRUE(sheetControl<QPushButton>("mailSend")->isHidden());
    auto* hint = sheetControl<QLabel>("mailAccountHint");
    EXPECT_TRUE(hint->isVisible());
    // The hint must name each setting the user needs and the command that sets the password.
    for (const char* piece : { "smtpURL", "smtpUser", "mailFrom", "tavik --set-smtp-password" })
        EXPECT_TRUE(hint->text().contains(piece)) << piece;
    EXPECT_TRUE(sheetControl<QPushButton>("mailSaveDraft")->isVisible());
}

TEST_F(MailShareTest, WithoutAGifNoSheetOpensAndThePromptStillRunsWhenTheMainScreenShowsAgain)
{
    // No Tavik.gif is written here, so neither click opens a sheet.
    load().emailClicked(nullptr);
    load().emailUsClicked(nullptr);
    waitIdle();
    EXPECT_EQ(window.screens().size(), 1);
    EXPECT_TRUE(platform::Sharer::active().isEmpty());
    // Only the popular-page hint shows; the general mail action adds no alert of its own.
    ASSERT_EQ(alertTitles().size(), 1) << "the hint only";
    AlertView::visibleAlerts().first()->clickButtonAtIndex(0);
    // Building the share item armed the flag even though no sheet opened.
    EXPECT_TRUE(load().justFinished());

    // Any other screen over the main screen, closed again.
    load().presentModalViewController(std::make_unique<platform::ViewController>(), true);
    waitIdle();
    EXPECT_TRUE(alertTitles().isEmpty());
    load().dismissModalViewControllerAnimated(true);
    waitIdle();
    EXPECT_EQ(alertTitles(), QStringList { "Thank You!|I hope you like Tavik. Would you like to give some feedback?" });
    EXPECT_FALSE(load().justFinished());
    EXPECT_TRUE(sink.messages().isEmpty());
}

}
