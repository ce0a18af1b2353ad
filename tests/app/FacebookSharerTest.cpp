/*
 * Tests the Facebook sharer against a local fake service that logs each request and ends every
 * dialog by sending it to the redirect address. The fixture stores a sign-in that is valid for an
 * hour and shows the main screen in a window. Each test then reads the fake's request log through
 * dialogs() to check which dialogs were opened and with what query. Alerts left open are closed in
 * the destructor, so a failing test does not leave them over the next one.
 */
#include "MainScreenFixture.h"
#include "platform/sharing/FacebookDialogs.h"
#include "platform/sharing/FacebookSession.h"
#include "platform/sharing/Sharer.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Window.h"
#include "sharing/FacebookSharer.h"
#include "tests/support/LoopbackServer.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkInterface>
#include <QUrlQuery>

namespace {

const QString kKey = "123456789012345";

// The main screen in a window, a stored Facebook sign-in, and the dialogs on the local fake, which
// ends each dialog at once by leading to the redirect address.
class FacebookShareTest : public MainScreenTest {
protected:
    FacebookShareTest()
    {
        // Gives a session bus address that cannot be reached, so the test runs without the
        // desktop's bus.
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/tavik-test-bus");
        // The app name and web address both hold "&" and spaces, so the action-link test can check
        // how they are escaped. The dialog and redirect addresses point at the fake, which the
        // member initialisers have already started.
        home.setSettings(QString(R"({"facebookAPIKey": "%1", "facebookAppSecret": "0123456789abcdef0123456789abcdef",
                                     "facebookDialogURL": "%2", "facebookRedirectURL": "%3",
                                     "appName": "Tavik & Co", "appWebAddress": "https://www.tavik-app.example/app?x=1&y=2"})")
                             .arg(kKey, server.url("/fb/dialog").toString(), server.url("/fb/done").toString())
                             .toUtf8());
        // A throwaway session stores a token that expires an hour from now, so sharing finds a
        // valid sign-in and skips the login dialog.
        platform::FacebookSession(kKey, "secret", nullptr)
            .beginWithAccessToken("stored-token", QDateTime::currentDateTimeUtc().addSecs(3600));
        window.setRootViewController(&load());
        window.makeKeyAndVisible();
    }
    ~FacebookShareTest() override
    {
        // Clicks the first button of every visible alert, then waits, so no alert or pending work
        // carries into the next test.
        for (platform::AlertView* alert : platform::AlertView::visibleAlerts())
            alert->clickButtonAtIndex(0);
        waitIdle();
    }

    // The dialogs the fake was asked for, as their queries.
    QList<QUrlQuery> dialogs() const
    {
        // Each non-empty line of the log is one JSON object; only the query of its "path" is kept.
        // A missing log gives an empty list, which the https test relies on.
        QList<QUrlQuery> all;
        QFile log(home.root() + "/requests.log");
        if (log.open(QIODevice::ReadOnly)) {
            for (const QByteArray& line : log.readAll().split('\n')) {
                if (!line.isEmpty())
                    all.append(QUrlQuery(QUrl(QJsonDocument::fromJson(line).object()["path"].toString()).query()));
            }
        }
        return all;
    }

    // Replaces the whole settings, so the app name and web address set in the constructor are no
    // longer there.
    void useDialogAddress(const QString& address)
    {
        home.setSettings(QString(R"({"facebookAPIKey": "%1", "facebookAppSecret": "0123456789abcdef0123456789abcdef",
                                     "facebookDialogURL": "%2", "facebookRedirectURL": "%3"})")
                             .arg(kKey, address, server.url("/fb/done").toString())
                             .toUtf8());
    }

    // Declared before the window, so the fake is up before the screen can use it and is stopped
    // only after the window is gone.
    testsupport::LoopbackServer server { { home.root() + "/requests.log" }, "fake_social_services.py" };
    platform::Window window { QRect(0, 0, 320, 480) };
};

TEST_F(FacebookShareTest, LinkAndTextItemsGoThroughTheStreamPostDialogWithOneActionLink)
{
    ASSERT_TRUE(server.isRunning());
    platform::ShareItem link;
    link.setShareType(platform::ShareType::Link);
    link.setTitle("My GIF");
    link.setUrl(QUrl("https://gifs.example/1"));
    platform::ShareItem text;
    text.setShareType(platform::ShareType::Text);
    text.setText("Look at this");

    // The active list is checked to be empty after each item, so the first share must have fully
    // finished before the second begins.
    for (const platform::ShareItem& item : { link, text }) {
        platform::Sharer::shareItem<FacebookSharer>(item);
        waitIdle();
        EXPECT_TRUE(platform::Sharer::active().isEmpty());
    }
    EXPECT_EQ(window.screens().size(), 1);

    const QList<QUrlQuery> asked = dialogs();
    // Two requests in total: the stored token means no login dialog was opened first.
    ASSERT_EQ(asked.size(), 2) << "no login dialog with a stored sign-in, one stream post per item";
    for (const QUrlQuery& dialog : asked) {
        EXPECT_EQ(dialog.queryItemValue("method"), "stream.publish");
        EXPECT_EQ(dialog.queryItemValue("client_id"), kKey);
        EXPECT_EQ(dialog.queryItemValue("access_token"), "stored-token");
        // Even after full decoding, the expected JSON still holds %20 and %26. So "Tavik & Co" and
        // the "&" in the web address are percent-encoded inside the JSON before the whole value is
        // encoded into the query.
        EXPECT_EQ(dialog.queryItemValue("action_links", QUrl::FullyDecoded),
            R"([{"text":"Get Tavik%20%26%20Co","href":"https://www.tavik-app.example/app?x=1%26y=2"}])");
    }
    // The link item is shared first, so asked[0] holds its attachment and asked[1] holds the text
    // item's message.
    const QJsonObject attachment = QJsonDocument::fromJson(asked[0].queryItemValue("attachment", QUrl::FullyDecoded).toUtf8()).object();
    EXPECT_EQ(attachment["name"].toString(), "My GIF");
    EXPECT_EQ(attachment["href"].toString(), "https://gifs.example/1");
    EXPECT_EQ(asked[1].queryItemValue("message", QUrl::FullyDecoded), "Look at this");
}

TEST_F(FacebookShareTest, PermissionDialogAsksForThePermissionAndReportsTheGrant)
{
    ASSERT_TRUE(server.isRunning());
    // resume() must find the sign-in the fixture stored, otherwise the token check below would be
    // meaningless.
    platform::FacebookSession session(kKey, "secret", nullptr);
    ASSERT_TRUE(session.resume());
    int granted = 0;
    int cancelled = 0;
    // The third callback takes an error text and is ignored here. The test only counts grants and
    // cancels, and expects exactly one grant.
    platform::FacebookDialogs::showPermission(session, "publish_stream", [&] { ++granted; }, [&] { ++cancelled; }, [](const QString&) {});
    waitIdle();
    EXPECT_EQ(granted, 1);
    EXPECT_EQ(cancelled, 0);
    const QList<QUrlQuery> asked = dialogs();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].queryItemValue("method"), "permissions.request");
    EXPECT_EQ(asked[0].queryItemValue("perms"), "publish_stream");
    EXPECT_EQ(asked[0].queryItemValue("access_token"), "stored-token");
}

TEST_F(FacebookShareTest, DialogAddressWithoutHttpsOffThisMachineGivesTheFailureAlert)
{
    ASSERT_TRUE(server.isRunning());
    platform::ShareItem text;
    text.setShareType(platform::ShareType::Text);
    text.setText("Look at this");
    struct Case {
        const char* name;
        QString dialogURL;
        bool signedIn;
    };
    // An http address on a host other than this machine, used while signed out, so the check
    // happens at the login dialog.
    QList<Case> cases { { "login dialog", "http://facebook.example.test/fb/dialog", false } };
    // The stream post needs a dialog host that counts as reachable: this machine's own address.
    for (const QHostAddress& address : QNetworkInterface::allAddresses()) {
        if (!address.isLoopback() && address.protocol() == QAbstractSocket::IPv4Protocol) {
            cases.append({ "stream post", server.url("/fb/dialog").toString().replace("127.0.0.1", address.toString()), true });
            break;
        }
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        useDialogAddress(c.dialogURL);
        // Each case sets up its own sign-in state, because the previous case may have changed it.
        if (c.signedIn)
            platform::FacebookSession(kKey, "secret", nullptr).beginWithAccessToken("stored-token", QDateTime::currentDateTimeUtc().addSecs(3600));
        else
            FacebookSharer::logout();
        platform::Sharer::shareItem<FacebookSharer>(text);
        waitIdle();
        QStringList shown;
        for (platform::AlertView* alert : platform::AlertView::visibleAlerts())
            shown << alert->title() + "|" + alert->message() + "|" + alert->buttonTitles().join(",");
        // Exactly one alert with a single Close button, and no sharer or extra screen left behind.
        EXPECT_EQ(shown, QStringList { "Error|The service's address must use https.|Close" });
        EXPECT_TRUE(platform::Sharer::active().isEmpty());
        EXPECT_EQ(window.screens().size(), 1);
        // Closes the alert here, because the next case counts the alerts that are visible.
        for (platform::AlertView* alert : platform::AlertView::visibleAlerts())
            alert->clickButtonAtIndex(0);
    }
    // The fake logs every request it gets, so an empty log shows that neither case sent anything
    // to it.
    EXPECT_TRUE(dialogs().isEmpty()) << "the key and token never went out";
}

}
