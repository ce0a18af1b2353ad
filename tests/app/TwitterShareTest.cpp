/*
 * Runs Twitter sharing of the gif end to end against a local fake service. It covers the form, the
 * multipart upload-and-post request, plain status updates, link shortening, both the web and
 * username-password sign-ins, and the alert for each failure. The fixture puts the main screen in
 * a window, points every service URL at the fake through the settings JSON, and stores an access
 * token so most shares skip sign-in. Its destructor closes alerts, finishes sharers and removes
 * the token. Tests fill and press the form's widgets by object name, wait with spinUntil or
 * waitIdle, then read what the fake recorded through events().
 */
#include "MainScreenFixture.h"
#include "UserPref.h"
#include "platform/core/Keychain.h"
#include "platform/core/PendingWork.h"
#include "platform/sharing/ActivityNotice.h"
#include "platform/sharing/ModalPresenter.h"
#include "platform/sharing/OfflineQueue.h"
#include "platform/sharing/RecentSharers.h"
#include "platform/sharing/Sharer.h"
#include "platform/sharing/TwitterForm.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Window.h"
#include "sharing/TwitterSharer.h"
#include "tests/support/FakeTwitter.h"
#include "tests/support/SampleData.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkInterface>
#include <QPushButton>
#include <QTextEdit>

namespace {

using platform::ActivityNotice;
using platform::AlertView;
using platform::TwitterForm;

// Keychain service name under which the sharer's access token key and secret are stored. Tests
// write and read those entries directly.
const QString kTokenService = "Tavik sharing: TwitterSharer";

// The main screen in a window, with Twitter and the upload-and-post service on a local fake and
// a Twitter sign-in kept from an earlier run.
class TwitterShareTest : public MainScreenTest {
protected:
    TwitterShareTest()
    {
        // The shared pref cache is cleared so values from another test do not carry over.
        UserPref::sharedCache()->clearCache();
        useSettings({});
        // A stored token and secret let shares go straight to the form without signing in.
        platform::Keychain::store(kTokenService, "accessTokenKey", "stored-token");
        platform::Keychain::store(kTokenService, "accessTokenSecret", "stored-token-secret");
        // The controller from load() is the window's root, so screens() starts with one entry and
        // shares push the form or sign-in page on top of it.
        window.setRootViewController(&load());
        window.makeKeyAndVisible();
    }
    ~TwitterShareTest() override
    {
        // Leftover alerts and sharers are cleared and events drained before the stored token is
        // removed, so the next test starts with no active sharer and no token.
        closeAlerts();
        for (platform::Sharer* sharer : platform::Sharer::active())
            sharer->finish();
        waitIdle();
        platform::OAuthSharer::removeStoredAccessToken("TwitterSharer");
    }

    // Settings on the fake service; `overrides` is a JSON fragment that replaces any of them.
    void useSettings(const QString& overrides, const testsupport::FakeTwitter* on = nullptr)
    {
        // Without a service argument the fixture's own fake is used. Tests that need a fake with
        // special options pass theirs.
        const testsupport::FakeTwitter& service = on ? *on : twitter;
        // The first arg() call fills %1 to %6 and the second fills %7 with the shortener URL.
        const QString json = QString(R"({"twitterConsumerKey": "consumer-key", "twitterConsumerSecret": "consumer-secret",
            "twitterCallbackURL": "%1", "twitterRequestTokenURL": "%2", "twitterAuthorizeURL": "%3",
            "twitterAccessTokenURL": "%4", "twitterStatusUpdateURL": "%5", "imageHostUploadURL": "%6",
            "imageHostAPIKey": "0123456789abcdef0123456789abcdef", "downloadLinkURL": "https://tavik.example/d",
            "shortenerURL": "%7", "shortenerLogin": "maker", "shortenerAPIKey": "R_0123456789abcdef0123456789abcdef")")
                                 .arg(service.url("/callback").toString(), service.url("/oauth/request_token").toString(),
                                     service.url("/oauth/authorize").toString(), service.url("/oauth/access_token").toString(),
                                     service.url("/1/statuses/update.json").toString(),
                                     service.url("/1/uploadAndPost.json").toString())
                                 .arg(service.url("/v3/shorten").toString());
        // The overrides go after the defaults in the same object, so a key can appear twice and
        // the tests expect the later value to take effect. An empty string adds nothing.
        home.setSettings((json + (overrides.isEmpty() ? "" : ", " + overrides) + "}").toUtf8());
    }
    void writeGif(const QByteArray& bytes)
    {
        testsupport::writeFile(home.documents() + "/Tavik.gif", bytes);
    }
    // Waits until `done` holds, the program working meanwhile.
    static bool spinUntil(const std::function<bool()>& done)
    {
        // Capped at 30 s, processing events in 20 ms slices. done is checked once more at the end,
        // so a condition met on the last pass still counts.
        const QDeadlineTimer deadline(30000);
        while (!done() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return done();
    }
    static void closeAlerts()
    {
        // Button 0 dismisses each visible alert.
        for (AlertView* alert : AlertView::visibleAlerts())
            alert->clickButtonAtIndex(0);
    }
    // The alerts on screen but the feedback prompt, which shows when the main screen is back.
    static QStringList alerts()
    {
        QStringList texts;
        for (AlertView* alert : AlertView::visibleAlerts()) {
            // The feedback prompt is skipped by its title so that it never changes what the tests
            // compare.
            if (alert->title() != "Thank You!")
                texts << alert->title() + "|" + alert->message();
        }
        return texts;
    }
    // The buttons of the open alert titled `title`.
    static QStringList buttonsOf(const QString& title)
    {
        for (AlertView* alert : AlertView::visibleAlerts()) {
            if (alert->title() == title)
                return alert->buttonTitles();
        }
        // Empty when no open alert has that title.
        return {};
    }
    // The topmost screen as a form. It is null when the top is the main screen or a sign-in page.
    TwitterForm* form() { return qobject_cast<TwitterForm*>(window.screens().last()); }
    void send(const QString& text = {})
    {
        ASSERT_NE(form(), nullptr);
        // A null text, the default, keeps the prefilled text. An empty but non-null string would
        // clear it.
        if (!text.isNull())
            form()->view()->findChild<QTextEdit*>("mTextView")->setPlainText(text);
        form()->view()->findChild<QPushButton*>("mSendButton")->click();
    }
    // Each request the fake recorded on the upload path, as JSON.
    static QJsonArray uploads(const testsupport::FakeTwitter& service) { return service.events("/1/uploadAndPost.json"); }
    static bool noticeSays(const QString& text)
    {
        // True only while a notice is shown and its text matches.
        return ActivityNotice::current() && ActivityNotice::current()->text() == text;
    }

    // Members are built before the constructor body runs, which uses twitter for the settings and
    // window for the screen. twitter is destroyed after window.
    testsupport::FakeTwitter twitter;
    platform::Window window { QRect(0, 0, 320, 480) };
};

TEST_F(TwitterShareTest, GeneralItemUploadsTheGifAsItIsWhenSentWithTheSixFieldsInOrder)
{
    // Old bytes go in before the form opens and are replaced before sending, so the final check
    // shows that the file is read at send time.
    writeGif("GIF89a old bytes");
    load().twitterClicked(nullptr);
    waitIdle();
    ASSERT_NE(form(), nullptr);
    // The prefilled text, with no attachment. The counter shows 140 minus its length.
    const QString title = "Check out my motion #gif Animation by #Tavik (Download: https://tavik.example/d) #App #iPhone! @Brackenmoor ===>";
    EXPECT_EQ(form()->text(), title);
    EXPECT_FALSE(form()->hasAttachment());
    EXPECT_EQ(form()->view()->findChild<QLabel*>("mCounterLabel")->text(), QString::number(140 - title.size()));
    // Opening the form records Twitter as the recent sharer for file items.
    EXPECT_EQ(platform::RecentSharers::forType(platform::ShareType::File), QStringList { "TwitterSharer" });

    const QByteArray current = testsupport::sampleGifBytes();
    writeGif(current);
    send("My tweet ✓");
    // The notice appears at once on send and later reads Saved! in its completed state.
    EXPECT_TRUE(noticeSays("Saving to Twitter"));
    ASSERT_TRUE(spinUntil([] { return noticeSays("Saved!"); }));
    EXPECT_TRUE(ActivityNotice::current()->isCompleted());
    waitIdle();
    EXPECT_TRUE(alerts().isEmpty());
    EXPECT_TRUE(platform::Sharer::active().isEmpty());

    const QJsonArray sent = uploads(twitter);
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0]["method"].toString(), "POST");
    EXPECT_EQ(sent[0]["contentType"].toString(), "multipart/form-data");
    const QJsonArray parts = sent[0]["parts"].toArray();
    QStringList names;
    for (const QJsonValue& part : parts)
        names << part["name"].toString();
    // The parts come in fixed order: API key, consumer key and secret, access token and secret,
    // message, then the gif as media.
    EXPECT_EQ(names, QStringList({ "key", "consumer_token", "consumer_secret", "oauth_token", "oauth_secret", "message", "media" }));
    ASSERT_EQ(parts.size(), 7);
    EXPECT_EQ(parts[0]["value"].toString(), "0123456789abcdef0123456789abcdef");
    EXPECT_EQ(parts[1]["value"].toString(), "consumer-key");
    EXPECT_EQ(parts[2]["value"].toString(), "consumer-secret");
    EXPECT_EQ(parts[3]["value"].toString(), "stored-token");
    EXPECT_EQ(parts[4]["value"].toString(), "stored-token-secret");
    EXPECT_EQ(parts[5]["value"].toString(), "My tweet ✓");
    EXPECT_EQ(parts[6]["filename"].toString(), "file");
    EXPECT_EQ(parts[6]["type"].toString(), "application/octet-stream");
    // The fake keeps file data as base64. Decoding it gives back the bytes written just before
    // sending.
    EXPECT_EQ(QByteArray::fromBase64(parts[6]["data"].toString().toLatin1()), current);
}

TEST_F(TwitterShareTest, UploadAnswerStatusDecidesTheReport)
{
    struct Case {
        const char* status;
        QString alert;
        bool signInAgain;
    };
    // 201 counts as success. 401 drops the stored token and starts a new sign-in. Any other status
    // gives an alert naming the number.
    const Case cases[] = {
        { "201", {}, false },
        { "401", "Error|Could not authenticate you. Please relogin.", true },
        { "500", "Error|The upload service answered with the error status 500.", false },
        { "403", "Error|The upload service answered with the error status 403.", false },
    };
    writeGif(testsupport::sampleGifBytes());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        // The sign-in page stays, so that a new sign-in shows without ending.
        testsupport::FakeTwitter service({ "--upload-status", c.status, "--authorize", "page" });
        useSettings({}, &service);
        // The token is stored again each round, since the 401 round removes it.
        platform::Keychain::store(kTokenService, "accessTokenKey", "stored-token");
        platform::Keychain::store(kTokenService, "accessTokenSecret", "stored-token-secret");
        load().twitterClicked(nullptr);
        waitIdle();
        send();
        if (c.alert.isEmpty()) {
            ASSERT_TRUE(spinUntil([] { return noticeSays("Saved!"); }));
            waitIdle();
            EXPECT_TRUE(alerts().isEmpty());
        } else {
            ASSERT_TRUE(spinUntil([] { return !alerts().isEmpty(); }));
            EXPECT_EQ(alerts(), QStringList { c.alert });
            EXPECT_EQ(buttonsOf("Error"), QStringList { "Close" });
            closeAlerts();
            waitIdle();
        }
        EXPECT_EQ(uploads(service).size(), 1);
        // Only the 401 case reaches the request-token step of a new sign-in.
        EXPECT_EQ(service.events("/oauth/request_token").size(), c.signInAgain ? 1 : 0);
        // A refused token is forgotten even when the new sign-in is given up.
        EXPECT_EQ(platform::Keychain::read(kTokenService, "accessTokenKey").has_value(), !c.signInAgain);
        if (c.signInAgain) {
            // The sign-in page is closed by hand, which ends the share.
            auto* close = window.screens().last()->view()->findChild<QPushButton*>("mCloseButton");
            ASSERT_NE(close, nullptr) << "the sign-in page shows";
            close->click();
            waitIdle();
        }
        // Whatever the status, each round ends with only the main screen, no notice and no active
        // sharer.
        EXPECT_EQ(window.screens().size(), 1);
        EXPECT_EQ(ActivityNotice::current(), nullptr);
        EXPECT_TRUE(platform::Sharer::active().isEmpty());
        closeAlerts();
    }
}

TEST_F(TwitterShareTest, FailedOrRefusedUploadGivesTheErrorAlert)
{
    QString ownAddress;
    // The machine's first non-loopback IPv4 address, used to reach the fake over plain http away
    // from loopback. When there is none, that case is left out.
    for (const QHostAddress& address : QNetworkInterface::allAddresses()) {
        if (!address.isLoopback() && address.protocol() == QAbstractSocket::IPv4Protocol) {
            ownAddress = address.toString();
            break;
        }
    }
    struct Case {
        QString upload;
        QString message;
    };
    // Port 1 on loopback is expected to refuse the connection. The second case reaches the fake
    // over http at a non-loopback address, which the sharer refuses with its own message before
    // sending.
    QList<Case> cases { { "http://127.0.0.1:1/1/uploadAndPost.json", {} } };
    if (!ownAddress.isEmpty())
        cases.append({ twitter.url("/1/uploadAndPost.json").toString().replace("127.0.0.1", ownAddress),
            "The upload address must use https." });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.upload.toStdString());
        useSettings(QString(R"("imageHostUploadURL": "%1")").arg(c.upload));
        writeGif(testsupport::sampleGifBytes());
        load().twitterClicked(nullptr);
        waitIdle();
        send();
        waitIdle();
        const QStringList shown = alerts();
        ASSERT_EQ(shown.size(), 1);
        EXPECT_TRUE(shown[0].startsWith("Error|"));
        if (!c.message.isEmpty())
            EXPECT_EQ(shown[0], "Error|" + c.message);
        else
            EXPECT_NE(shown[0], "Error|") << "the connection's failure is described";
        EXPECT_EQ(ActivityNotice::current(), nullptr);
        EXPECT_TRUE(platform::Sharer::active().isEmpty());
        closeAlerts();
    }
    EXPECT_TRUE(uploads(twitter).isEmpty()) << "credentials never went over plain http off loopback";
}

TEST_F(TwitterShareTest, OfflineQueuesAndSaysSoAndCancelSendsNothing)
{
    // A host under .invalid cannot resolve, so the share counts as offline. There is no notice,
    // the form closes, an Offline alert shows and the share joins the offline queue.
    useSettings(R"("imageHostUploadURL": "https://upload.tavik.invalid/1/uploadAndPost.json")");
    writeGif(testsupport::sampleGifBytes());
    load().twitterClicked(nullptr);
    waitIdle();
    send();
    EXPECT_EQ(ActivityNotice::current(), nullptr);
    waitIdle();
    EXPECT_EQ(form(), nullptr);
    EXPECT_EQ(alerts(), QStringList { "Offline|You must be online in order to share with Twitter" });
    EXPECT_EQ(buttonsOf("Offline"), QStringList { "Close" });
    EXPECT_EQ(platform::OfflineQueue::count(), 1);
    EXPECT_TRUE(platform::Sharer::active().isEmpty());
    closeAlerts();

    // With working settings again, cancelling the form sends nothing and leaves the queued share
    // where it is.
    useSettings({});
    load().twitterClicked(nullptr);
    waitIdle();
    ASSERT_NE(form(), nullptr);
    form()->view()->findChild<QPushButton*>("mCancelButton")->click();
    waitIdle();
    EXPECT_EQ(form(), nullptr);
    EXPECT_TRUE(platform::Sharer::active().isEmpty());
    EXPECT_EQ(ActivityNotice::current(), nullptr);
    EXPECT_TRUE(uploads(twitter).isEmpty());
    EXPECT_EQ(platform::OfflineQueue::count(), 1);
}

TEST_F(TwitterShareTest, ImageItemWithAPictureStillUploadsTheGifFile)
{
    writeGif(testsupport::sampleGifBytes());
    // An image-type item carrying an 8×8 picture and a title.
    platform::ShareItem item;
    item.setShareType(platform::ShareType::Image);
    item.setTitle("A picture");
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::red);
    item.setImage(picture);
    platform::Sharer::shareItem<TwitterSharer>(item);
    waitIdle();
    ASSERT_NE(form(), nullptr);
    // The counter begins with "Image + " for such items, yet the upload still carries the gif
    // file's bytes rather than the picture.
    EXPECT_EQ(form()->view()->findChild<QLabel*>("mCounterLabel")->text(), "Image + 106");
    send();
    ASSERT_TRUE(spinUntil([] { return noticeSays("Saved!"); }));
    const QJsonArray sent = uploads(twitter);
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(QByteArray::fromBase64(sent[0]["parts"].toArray().last()["data"].toString().toLatin1()),
        testsupport::sampleGifBytes());
}

TEST_F(TwitterShareTest, TextItemIsASignedStatusUpdateAndAUsedNonceAsksForANewSignIn)
{
    // A text item goes to the status-update URL as a form post signed with HMAC-SHA1, using the
    // stored token and an empty realm, not through the upload service.
    platform::ShareItem item;
    item.setShareType(platform::ShareType::Text);
    item.setText("Plain words");
    platform::Sharer::shareItem<TwitterSharer>(item);
    waitIdle();
    ASSERT_NE(form(), nullptr);
    EXPECT_EQ(form()->text(), "Plain words");
    send();
    ASSERT_TRUE(spinUntil([] { return noticeSays("Saved!"); }));
    const QJsonArray posted = twitter.events("/1/statuses/update.json");
    ASSERT_EQ(posted.size(), 1);
    EXPECT_TRUE(posted[0]["signed"].toBool());
    EXPECT_EQ(posted[0]["form"]["status"].toString(), "Plain words");
    EXPECT_EQ(posted[0]["oauth"]["oauth_token"].toString(), "stored-token");
    EXPECT_EQ(posted[0]["oauth"]["oauth_signature_method"].toString(), "HMAC-SHA1");
    EXPECT_EQ(posted[0]["oauth"]["realm"].toString(), "");
    waitIdle();

    // Two fakes that answer the status update with an error. The used-nonce text is taken as an
    // authentication failure and starts a new sign-in. Any other text is shown as given, with no
    // sign-in.
    testsupport::FakeTwitter nonce({ "--status-error", "Invalid / used nonce" });
    testsupport::FakeTwitter refusing({ "--status-error", "Status is a duplicate." });
    struct Case {
        const testsupport::FakeTwitter* service;
        QString alert;
        int signIns;
    };
    const Case cases[] = {
        { &nonce, "Error|Could not authenticate you. Please relogin.", 1 },
        { &refusing, "Error|Status is a duplicate.", 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.alert.toStdString());
        useSettings({}, c.service);
        platform::Sharer::shareItem<TwitterSharer>(item);
        waitIdle();
        send();
        ASSERT_TRUE(spinUntil([] { return !alerts().isEmpty(); }));
        EXPECT_EQ(alerts(), QStringList { c.alert });
        closeAlerts();
        waitIdle();
        EXPECT_EQ(c.service->events("/oauth/request_token").size(), c.signIns);
        EXPECT_EQ(c.service->events("/oauth/access_token").size(), c.signIns);
        if (c.signIns) {
            // Signed in again, the share goes back to its form.
            ASSERT_NE(form(), nullptr);
            // The fake's access-token step hands out "access1", which replaces the stored token.
            EXPECT_EQ(platform::Keychain::read(kTokenService, "accessTokenKey"), "access1");
            form()->view()->findChild<QPushButton*>("mCancelButton")->click();
            waitIdle();
        }
        EXPECT_EQ(window.screens().size(), 1);
        EXPECT_TRUE(platform::Sharer::active().isEmpty());
        closeAlerts();
    }
}

TEST_F(TwitterShareTest, LinkIsShortenedIntoTheTweetText)
{
    struct Case {
        const char* name;
        QString link;
        QString statusUpdateURL;
        QString status;
        QString alert;
    };
    // A link item's text gets the shortened link. A long link that cannot be shortened stays, with
    // an alert offering Continue. Offline, the title and the decoded long link are used and no
    // shortening is asked.
    const Case cases[] = {
        { "shortened", "https://example.com/a b?x=1&y=!*'();:@$,[]", {}, "Look https://sho.rt/abc", {} },
        { "short already", "https://example.com/already%20short", {}, "Look https://example.com/already short", {} },
        { "no short link", "https://example.com/broken", {}, "Look https://example.com/broken",
            "Shorten URL Error|We could not shorten the URL." },
        { "offline", "https://example.com/a%20b", "https://api.twitter.invalid/1/statuses/update.json",
            "A title https://example.com/a b", {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the offline case overrides the status URL, pointing it at a host that cannot
        // resolve.
        useSettings(c.statusUpdateURL.isEmpty() ? QString() : QString(R"("twitterStatusUpdateURL": "%1")").arg(c.statusUpdateURL));
        platform::ShareItem item;
        item.setShareType(platform::ShareType::Link);
        item.setTitle("A title");
        item.setText("Look");
        item.setUrl(QUrl(c.link));
        platform::Sharer::shareItem<TwitterSharer>(item);
        waitIdle();
        ASSERT_NE(form(), nullptr);
        EXPECT_EQ(form()->text(), c.status);
        EXPECT_EQ(ActivityNotice::current(), nullptr);
        EXPECT_EQ(alerts(), c.alert.isEmpty() ? QStringList() : QStringList { c.alert });
        if (!c.alert.isEmpty()) {
            EXPECT_EQ(AlertView::visibleAlerts().first()->buttonTitles(), QStringList { "Continue" });
        }
        closeAlerts();
        // Cancelling each form keeps the rounds apart, and nothing is posted.
        form()->view()->findChild<QPushButton*>("mCancelButton")->click();
        waitIdle();
    }
    const QJsonArray asked = twitter.events("/v3/shorten");
    ASSERT_EQ(asked.size(), 3) << "offline, nothing is asked";
    // The whole long URL is percent-encoded, reserved characters included, so the already encoded
    // %20 becomes %2520.
    EXPECT_EQ(asked[0]["rawQuery"].toString(),
        "login=maker&apikey=R_0123456789abcdef0123456789abcdef&longUrl="
        "https%3A%2F%2Fexample.com%2Fa%2520b%3Fx%3D1%26y%3D%21%2A%27%28%29%3B%3A%40%24%2C%5B%5D&format=txt");
}

TEST_F(TwitterShareTest, FailedRequestTokenStepEndsTheShareWithItsAlert)
{
    // Signed out, opening the share starts the sign-in at the request-token step.
    platform::OAuthSharer::removeStoredAccessToken("TwitterSharer");
    QString ownAddress;
    for (const QHostAddress& address : QNetworkInterface::allAddresses()) {
        if (!address.isLoopback() && address.protocol() == QAbstractSocket::IPv4Protocol) {
            ownAddress = address.toString();
            break;
        }
    }
    // Three ways to fail: a consumer secret the fake rejects, nothing at loopback port 1, and
    // plain http to a non-loopback address. Each ends with the same alert and no form.
    QStringList overrides { R"("twitterConsumerSecret": "not the application's")",
        R"("twitterRequestTokenURL": "http://127.0.0.1:1/oauth/request_token")" };
    if (!ownAddress.isEmpty()) {
        overrides << QString(R"("twitterRequestTokenURL": "%1")")
                         .arg(twitter.url("/oauth/request_token").toString().replace("127.0.0.1", ownAddress));
    }
    for (const QString& override : overrides) {
        SCOPED_TRACE(override.toStdString());
        useSettings(override);
        writeGif(testsupport::sampleGifBytes());
        load().twitterClicked(nullptr);
        waitIdle();
        EXPECT_EQ(alerts(), QStringList { "Request Error|Twitter could not start the sign-in." });
        EXPECT_EQ(AlertView::visibleAlerts().first()->buttonTitles(), QStringList { "Close" });
        EXPECT_EQ(ActivityNotice::current(), nullptr);
        EXPECT_EQ(form(), nullptr);
        EXPECT_TRUE(platform::Sharer::active().isEmpty());
        closeAlerts();
    }
    const QJsonArray asked = twitter.events("/oauth/request_token");
    ASSERT_EQ(asked.size(), 1) << "a request over plain http off loopback is never made";
    // Only the wrong-secret request reached the fake, and the fake recorded it as not signed.
    EXPECT_FALSE(asked[0]["signed"].toBool());
    EXPECT_TRUE(uploads(twitter).isEmpty());
}

TEST_F(TwitterShareTest, UserNameAndPasswordSignInWhenSwitchedOn)
{
    platform::OAuthSharer::removeStoredAccessToken("TwitterSharer");
    // A new sharer starts with xAuth off.
    EXPECT_FALSE(TwitterSharer().xAuth()) << "made with the web sign-in";
    writeGif(testsupport::sampleGifBytes());
    for (const char* password : { "wrong", "right" }) {
        SCOPED_TRACE(password);
        // The share call the toolkit makes, with the switch turned on before it starts.
        auto* sharer = new TwitterSharer;
        sharer->setParent(QCoreApplication::instance());
        sharer->setItem(load().getShareItem());
        sharer->setXAuth(true);
        sharer->share();
        waitIdle();
        const QList<platform::ViewController*> screens = window.screens();
        ASSERT_EQ(screens.size(), 2);
        auto* signIn = qobject_cast<platform::AuthorizationForm*>(screens.last());
        ASSERT_NE(signIn, nullptr);
        signIn->view()->findChild<QLineEdit*>("Username")->setText("maker");
        signIn->view()->findChild<QLineEdit*>("Password")->setText(password);
        signIn->view()->findChild<QPushButton*>("mSignInButton")->click();
        waitIdle();
        // A wrong password ends the share with an alert, and the loop moves on to a fresh sharer.
        if (QString(password) == "wrong") {
            EXPECT_EQ(alerts(), QStringList { "Access Error|Twitter could not finish the sign-in." });
            EXPECT_TRUE(platform::Sharer::active().isEmpty());
            closeAlerts();
            continue;
        }
        ASSERT_NE(form(), nullptr) << "signed in, the share goes on to the form";
        send();
        ASSERT_TRUE(spinUntil([] { return noticeSays("Saved!"); }));
    }
    // One access-token request per password. The second is signed with client_auth mode, no
    // request-token step ever runs, and the upload carries the new "access1" token as part 3.
    const QJsonArray asked = twitter.events("/oauth/access_token");
    ASSERT_EQ(asked.size(), 2);
    EXPECT_TRUE(asked[1]["signed"].toBool());
    EXPECT_EQ(asked[1]["form"]["x_auth_mode"].toString(), "client_auth");
    EXPECT_TRUE(twitter.events("/oauth/request_token").isEmpty());
    const QJsonArray sent = uploads(twitter);
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0]["parts"][3]["value"].toString(), "access1");
}

TEST_F(TwitterShareTest, SignInThatFailsOrIsClosedDropsTheShare)
{
    platform::OAuthSharer::removeStoredAccessToken("TwitterSharer");
    writeGif(testsupport::sampleGifBytes());
    struct Case {
        QStringList arguments;
        QString alert;
    };
    // A denied authorization and a refused access step each end with their own alert. In the page
    // case the page stays open until it is closed.
    const Case cases[] = {
        { { "--authorize", "deny" }, "Authorize Error|Twitter did not authorize the sign-in." },
        { { "--refuse-access" }, "Access Error|Twitter could not finish the sign-in." },
        { { "--authorize", "page" }, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(" ").toStdString());
        testsupport::FakeTwitter service(c.arguments);
        useSettings({}, &service);
        load().twitterClicked(nullptr);
        waitIdle();
        if (c.alert.isEmpty()) {
            // The page stays until the user closes it; that ends the share without a word.
            auto* close = window.screens().last()->view()->findChild<QPushButton*>("mCloseButton");
            ASSERT_NE(close, nullptr);
            close->click();
            waitIdle();
            EXPECT_TRUE(alerts().isEmpty());
        } else {
            EXPECT_EQ(alerts(), QStringList { c.alert });
            for (AlertView* alert : AlertView::visibleAlerts()) {
                if (alert->title() != "Thank You!") {
                    EXPECT_EQ(alert->buttonTitles(), QStringList { "Close" });
                }
            }
        }
        // Every way, the share ends with the main screen alone, no notice, no sharer, no stored
        // token, no upload and no callback request.
        EXPECT_EQ(window.screens().size(), 1);
        EXPECT_EQ(ActivityNotice::current(), nullptr);
        EXPECT_TRUE(platform::Sharer::active().isEmpty());
        EXPECT_FALSE(platform::Keychain::read(kTokenService, "accessTokenKey").has_value());
        EXPECT_TRUE(uploads(service).isEmpty());
        EXPECT_TRUE(service.events("/callback").isEmpty());
        closeAlerts();
    }
}

}
