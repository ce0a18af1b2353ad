/*
 * Tests what happens when Google Reader refuses a stored login. The local fake answers each login
 * according to the e-mail address it carries. The fixture writes a sample GIF to share, shows the
 * main screen in a window, and points the accounts and reader addresses at the fake. Requests are
 * counted from the fake's log. The destructor closes alerts, finishes any sharer still active and
 * deletes the stored credentials, so each case starts from the same state.
 */
#include "MainScreenFixture.h"
#include "platform/sharing/AuthorizationForm.h"
#include "platform/sharing/Sharer.h"
#include "platform/sharing/SharerCredentials.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Window.h"
#include "sharing/GoogleReaderSharer.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/SampleData.h"

#include <QFile>
#include <QPushButton>

namespace {

const QString kKind = "GoogleReaderSharer";

// The main screen in a window, a GIF, and Google Reader on the local fake, which answers a login by
// the e-mail address it carries.
class GoogleReaderShareTest : public MainScreenTest {
protected:
    GoogleReaderShareTest()
    {
        // Gives a session bus address that cannot be reached, so the test runs without the
        // desktop's bus.
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/tavik-test-bus");
        // Both services use the fake's root address.
        home.setSettings(QString(R"({"googleAccountsURL": "%1", "googleReaderURL": "%1", "appName": "Tavik"})")
                             .arg(server.url(QString()).toString())
                             .toUtf8());
        testsupport::writeFile(home.documents() + "/Tavik.gif", testsupport::sampleGifBytes());
        window.setRootViewController(&load());
        window.makeKeyAndVisible();
    }
    ~GoogleReaderShareTest() override
    {
        closeAlerts();
        for (platform::Sharer* sharer : platform::Sharer::active())
            sharer->finish();
        waitIdle();
        // Removed last, after the sharers are finished, so nothing stores them again afterwards.
        platform::SharerCredentials::remove(kKind, { "Email", "Password" });
    }

    static void closeAlerts()
    {
        for (platform::AlertView* alert : platform::AlertView::visibleAlerts())
            alert->clickButtonAtIndex(0);
    }
    // The alerts on screen but the feedback prompt, which shows when the main screen is back.
    static QStringList alerts()
    {
        QStringList texts;
        for (platform::AlertView* alert : platform::AlertView::visibleAlerts()) {
            // Filtered out, because the prompt can appear on top of an error alert when the main
            // screen comes back.
            if (alert->title() != "Thank You!")
                texts << alert->title() + "|" + alert->message();
        }
        return texts;
    }
    // The requests the fake received so far.
    int requests() const
    {
        QFile log(home.root() + "/requests.log");
        // One log line for each request; a missing log counts as none.
        return log.open(QIODevice::ReadOnly) ? int(log.readAll().count('\n')) : 0;
    }

    testsupport::LoopbackServer server { { home.root() + "/requests.log" }, "fake_social_services.py" };
    platform::Window window { QRect(0, 0, 320, 480) };
};

TEST_F(GoogleReaderShareTest, StoredLoginThatTheServiceRefusesIsForgottenSoTheFormComesBack)
{
    ASSERT_TRUE(server.isRunning());
    struct Case {
        QString email;
        QString alert;
        bool forgotten;
    };
    const Case cases[] = {
        { "bad@example.test", "Login Error|Incorrect username and password", true },
        { "captcha@example.test", "Login Error|CaptchaRequired", true },
        // A service fault says nothing about the password.
        { "broken@example.test", "Login Error|There was an error logging into Google Reader", false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.email.toStdString());
        ASSERT_TRUE(platform::SharerCredentials::store(kKind, { { "Email", c.email }, { "Password", "once right" } }));
        const int before = requests();
        load().googleClicked(nullptr);
        waitIdle();
        EXPECT_EQ(alerts(), QStringList { c.alert });
        closeAlerts();
        // Exactly one login request and no note request: the share stops at the failed login.
        EXPECT_EQ(requests(), before + 1) << "one login request, no note";
        EXPECT_EQ(platform::SharerCredentials::hasAll(kKind, { "Email", "Password" }), !c.forgotten);
        EXPECT_TRUE(platform::Sharer::active().isEmpty());

        load().googleClicked(nullptr);
        waitIdle();
        // The second share opens the login form only when the login was deleted. The form is then
        // cancelled so that only the main screen remains.
        auto* form = qobject_cast<platform::AuthorizationForm*>(window.screens().last());
        EXPECT_EQ(form != nullptr, c.forgotten) << "the next share asks for the login";
        if (form) {
            form->view()->findChild<QPushButton*>("mCancelButton")->click();
            waitIdle();
        }
        closeAlerts();
        for (platform::Sharer* sharer : platform::Sharer::active())
            sharer->finish();
        waitIdle();
        EXPECT_EQ(window.screens().size(), 1);
    }
}

}
