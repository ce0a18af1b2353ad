/*
 * Tests the Twitter compose form and the sign-in page. TwitterForm counts the text in UTF-16 units
 * against a limit of 140, reserves room when there is an attachment, and on Send or Cancel calls
 * its delegate and closes. A text that is too long or empty is refused with an alert, and the form
 * stays open. SignInPage::leadsTo decides whether a loaded address is the sign-in callback, and
 * SignInPage::present follows a live page, redirects included, until it reaches that callback.
 */
#include "platform/sharing/ModalPresenter.h"
#include "platform/sharing/SignInPage.h"
#include "platform/sharing/TwitterForm.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "platform/core/PendingWork.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/TempHome.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>
#include <gtest/gtest.h>

using namespace platform;

namespace {

// Records each sent text and counts cancels, so the tests can tell whether the form reached its
// delegate.
class RecordingDelegate : public TwitterFormDelegate {
public:
    void sendForm(TwitterForm& form) override { sent.append(form.text()); }
    void twitterFormCancelled(TwitterForm&) override { ++cancelled; }
    QStringList sent;
    int cancelled = 0;
};

class TwitterFormTest : public ::testing::Test {
protected:
    TwitterFormTest()
    {
        window.setRootViewController(&root);
        window.makeKeyAndVisible();
    }
    ~TwitterFormTest() override
    {
        for (AlertView* alert : AlertView::visibleAlerts())
            alert->clickButtonAtIndex(0);
        QCoreApplication::processEvents();
    }

    // The form is handed to ModalPresenter through the unique_ptr, which takes ownership, and is
    // shown over the root screen without animation.
    TwitterForm* open(const QString& text, bool attachment = false)
    {
        auto form = std::make_unique<TwitterForm>();
        form->setDelegate(&delegate);
        form->setText(text);
        form->setHasAttachment(attachment);
        return static_cast<TwitterForm*>(ModalPresenter::present(std::move(form), false));
    }
    static void click(TwitterForm* form, const char* name) { form->view()->findChild<QPushButton*>(name)->click(); }
    // Flattens each visible alert to "title / message / buttons" so it can be compared with the
    // strings in the cases below.
    QStringList alertTitles() const
    {
        QStringList titles;
        for (AlertView* alert : AlertView::visibleAlerts())
            titles.append(alert->title() + " / " + alert->message() + " / " + alert->buttonTitles().join(","));
        return titles;
    }

    testsupport::TempHome home;
    ViewController root;
    Window window { QRect(0, 0, 320, 480) };
    RecordingDelegate delegate;
};

}

TEST_F(TwitterFormTest, CountsUtf16UnitsAgainstTheLimitAndRefusesWhatDoesNotFit)
{
    // U+1F600 as four UTF-8 bytes becomes a surrogate pair, two UTF-16 units. So 138 letters plus
    // the emoji total exactly 140 and show 0.
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    ASSERT_EQ(emoji.size(), 2);
    const QString tooLong = "Message is too long / Twitter posts can only be 140 characters in length. / Close";
    const QString empty = "Message is empty / You must enter a message in order to post. / Close";
    struct Case {
        const char* name;
        QString text;
        bool attachment;
        QString counter;
        bool red;
        QString alert;
    };
    // With an attachment the limit drops to 115 (140 − 115 leaves 25 reserved) and the counter
    // reads "Image + n". Any negative count turns the counter red and makes Send show the too-long
    // alert.
    const Case cases[] = {
        { "exactly 140", QString(140, 'a'), false, "0", false, {} },
        { "141", QString(141, 'a'), false, "-1", true, tooLong },
        { "an emoji counts two", QString(138, 'a') + emoji, false, "0", false, {} },
        { "an emoji over the limit", QString(139, 'a') + emoji, false, "-1", true, tooLong },
        { "empty", QString(), false, "140", false, empty },
        { "attachment leaves 115", QString(115, 'a'), true, "Image + 0", false, {} },
        { "attachment over 115", QString(116, 'a'), true, "Image + -1", true, tooLong },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        delegate.sent.clear();
        TwitterForm* form = open(c.text, c.attachment);
        auto* counter = form->view()->findChild<QLabel*>("mCounterLabel");
        EXPECT_EQ(counter->text(), c.counter);
        EXPECT_EQ(counter->styleSheet().contains("red"), c.red);
        EXPECT_EQ(form->view()->findChild<QPushButton*>("mSendButton")->text(), "Send to Twitter");

        click(form, "mSendButton");
        // On success the delegate gets the text unchanged and the form closes, leaving only the
        // root screen.
        if (c.alert.isEmpty()) {
            EXPECT_TRUE(alertTitles().isEmpty());
            EXPECT_EQ(delegate.sent, QStringList { c.text });
            EXPECT_EQ(window.screens().size(), 1) << "the form closes after sending";
        } else {
            EXPECT_EQ(alertTitles(), QStringList { c.alert });
            EXPECT_TRUE(delegate.sent.isEmpty());
            EXPECT_EQ(window.screens().size(), 2) << "the form stays open";
            // A refused form stays open, so the alert is closed and the form dismissed by hand
            // before the next case opens its own.
            for (AlertView* alert : AlertView::visibleAlerts())
                alert->clickButtonAtIndex(0);
            ModalPresenter::dismiss(form, false);
        }
    }
}

TEST_F(TwitterFormTest, EditingUpdatesTheCounterAndCancelSendsNothing)
{
    TwitterForm* form = open("Hello");
    auto* edit = form->view()->findChild<QTextEdit*>("mTextView");
    auto* counter = form->view()->findChild<QLabel*>("mCounterLabel");
    // "Hello" leaves 140 − 5 = 135. Setting 150 letters updates the counter straight away to 140 −
    // 150 = −10.
    EXPECT_EQ(counter->text(), "135");
    edit->setPlainText(QString(150, 'b'));
    EXPECT_EQ(counter->text(), "-10");
    EXPECT_TRUE(counter->styleSheet().contains("red"));
    EXPECT_EQ(form->text(), QString(150, 'b'));

    // Cancel tells the delegate, sends nothing and closes the form.
    click(form, "mCancelButton");
    EXPECT_EQ(delegate.cancelled, 1);
    EXPECT_TRUE(delegate.sent.isEmpty());
    EXPECT_EQ(window.screens().size(), 1);
}

// A match needs the same scheme, host, port and path. Scheme and host case are ignored, a default
// port counts as given, and a missing path equals "/". The query and fragment do not matter. A
// different host spelling such as localhost does not match, and neither does a deeper path or the
// callback appearing inside a query.
TEST(SignInPage, TheCallbackIsMatchedBySchemeHostPortAndPath)
{
    const QUrl callback("http://127.0.0.1:8080/callback");
    struct Case {
        const char* url;
        bool matches;
    };
    const Case cases[] = {
        { "http://127.0.0.1:8080/callback?oauth_token=a&oauth_verifier=b", true },
        { "HTTP://127.0.0.1:8080/callback#oauth_token=a", true },
        { "http://127.0.0.1:8080/callback", true },
        { "http://127.0.0.1:8081/callback", false },
        { "https://127.0.0.1:8080/callback", false },
        { "http://localhost:8080/callback", false },
        { "http://127.0.0.1:8080/callback/more", false },
        { "http://127.0.0.1:8080/oauth/authorize?oauth_callback=http://127.0.0.1:8080/callback", false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(SignInPage::leadsTo(QUrl(c.url), callback), c.matches) << c.url;
    EXPECT_TRUE(SignInPage::leadsTo(QUrl("https://www.example.com/cb?x=1"), QUrl("https://WWW.example.com:443/cb")));
    EXPECT_TRUE(SignInPage::leadsTo(QUrl("http://www.example.com?x=1"), QUrl("http://www.example.com/")));
}

TEST_F(TwitterFormTest, SignInPageStopsAtTheCallbackReachedByARedirect)
{
    testsupport::LoopbackServer server;
    QUrl reached;
    int cancelled = 0;
    const int before = PendingWork::count();
    // The server's /redirect page leads to /echo?from=redirect. The first callback receives the
    // full address that was reached, and the second counts cancels.
    SignInPage::present(server.url("/redirect"), server.url("/echo"), [&](const QUrl& url) { reached = url; }, [&] { ++cancelled; });
    const QDeadlineTimer deadline(30000);
    // The loop waits for both the callback and the pending-work count to return to its earlier
    // value, so the page's own cleanup is finished before the checks run.
    while ((reached.isEmpty() || PendingWork::count() > before) && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_EQ(reached, server.url("/echo?from=redirect"));
    EXPECT_EQ(cancelled, 0);
    EXPECT_EQ(PendingWork::count(), before);
    // Reaching the callback closes the page, leaving only the root screen.
    EXPECT_EQ(window.screens().size(), 1);
}
