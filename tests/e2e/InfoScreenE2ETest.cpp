/*
 * Runs the program end to end on its info screen. Each test writes a settings file, starts the
 * program over a step script, and reads back the JSON files that the script's dump steps write.
 * The fixture's run() is the only way these tests start the program. It points TAVIK_SETTINGS at
 * the settings it writes and TAVIK_URL_OPENER at the recording browser, so any address the program
 * sends out can be checked with browser.waitForOpened. page() turns an HTML body into an address
 * on the loopback server, so each test serves its own page without writing files.
 */
#include "tests/support/LoopbackServer.h"
#include "tests/support/OpenedAddress.h"
#include "tests/support/TavikProcess.h"
#include "tests/support/TestCertificate.h"

#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QUrlQuery>
#include <gtest/gtest.h>

namespace {

using testsupport::findDumpedControl;

// Runs the program with `infoPageURL` set (and any `moreSettings`, JSON members) and a recording
// stand-in for the browser.
class InfoScreenE2E : public ::testing::Test {
protected:
    // Each call rewrites the same settings.json in dir, so in a loop of runs, as in the
    // certificate test, each run reads only its own case's settings. The program's home is always
    // dir/home.
    testsupport::TavikRun run(const QUrl& infoPage, const QString& script, const QString& moreSettings = {})
    {
        QFile settings(dir.filePath("settings.json"));
        EXPECT_TRUE(settings.open(QIODevice::WriteOnly));
        // The optional members go in right after the empty awardSwitchURL value. With moreSettings
        // set to "webViewLoadTimeout": 1, the file reads {"infoPageURL": "...", "awardSwitchURL":
        // "", "webViewLoadTimeout": 1}. With none, %2 is empty and the object closes right after
        // awardSwitchURL.
        settings.write(QString(R"({"infoPageURL": "%1", "awardSwitchURL": ""%2})")
                           .arg(infoPage.toString(QUrl::FullyEncoded), moreSettings.isEmpty() ? QString() : ", " + moreSettings)
                           .toUtf8());
        settings.close();
        QProcessEnvironment env;
        env.insert("TAVIK_SETTINGS", settings.fileName());
        env.insert("TAVIK_URL_OPENER", browser.program());
        return testsupport::runTavik(dir.filePath("home"), script, env);
    }

    // A page of the server's with `html` as its body; a percent sign in it stays one.
    QUrl page(const QString& html) const
    {
        QUrl url = server.url("/html");
        QUrlQuery query;
        // Example: a body containing 50% is added as 50%25. The frame test relies on this, because
        // it embeds an address that is already percent-encoded, and those escapes survive as text.
        query.addQueryItem("body", QString(html).replace('%', "%25"));
        url.setQuery(query);
        return url;
    }

    // Holds the settings file, the program's home and every dump. It is removed with the fixture,
    // so no two tests share files.
    QTemporaryDir dir;
    // Its program() is handed to each run as the URL opener. waitForOpened(n) returns the
    // addresses it received, and the tests compare that list with exactly the links they expect,
    // in order.
    testsupport::OpenedAddress browser;
    // Every served address comes from url(); passing https as a second argument gives the secure
    // scheme. Tests that need the server assert isRunning() first.
    testsupport::LoopbackServer server;
};

TEST_F(InfoScreenE2E, OnlyAnHttpLinkLeavesAndItGoesToTheBrowser)
{
    ASSERT_TRUE(server.isRunning());
    // This plain http address is the only link expected to reach the browser. The https link
    // points at the same plain server and the mailto link at no web page, and both are clicked
    // before it.
    const QUrl site = server.url("/echo?from=http");
    const QUrl info = page(QString("<p><a href=\"%1\">Our site</a></p><p><a href=\"%2\">Secure</a></p>"
                                   "<p><a href=\"mailto:maker@tavik-app.example\">Mail us</a></p>")
                               .arg(site.toString(), server.url("/echo?from=https", "https").toString()));
    const QString first = dir.filePath("first.json"), last = dir.filePath("last.json");
    // The http link is clicked last, so waitForOpened(1) returning only site also shows that the
    // two earlier clicks sent nothing out.
    const auto result = run(info,
        QString("tap mInfoButton\nwait\ndump %1\nlink mWebView Secure\nwait\nlink mWebView Mail us\nwait\n"
                "link mWebView Our site\nwait\ndump %2\nquit\n").arg(first, last));
    ASSERT_EQ(result.exitCode, 0) << result.standardError.toStdString();

    const QJsonObject shown = testsupport::readDump(first);
    // Two screens: the main one underneath, and the info screen at index 1.
    ASSERT_EQ(shown["screens"].toArray().size(), 2);
    EXPECT_EQ(shown["screens"][1]["name"].toString(), "InfoView");
    // A finished load shows as the page's own address, with loading false and the activity
    // indicator hidden.
    EXPECT_EQ(findDumpedControl(shown, "mWebView")["url"].toString(), info.toString());
    EXPECT_FALSE(findDumpedControl(shown, "mWebView")["loading"].toBool());
    EXPECT_FALSE(findDumpedControl(shown, "mActivity")["visible"].toBool());
    EXPECT_TRUE(findDumpedControl(shown, "mDoneButton")["visible"].toBool());

    EXPECT_EQ(browser.waitForOpened(1), QStringList { site.toString() });
    const QJsonObject after = testsupport::readDump(last);
    // The view still shows the info page, so the clicked link opened outside the screen, not
    // inside it.
    EXPECT_EQ(findDumpedControl(after, "mWebView")["url"].toString(), info.toString());
    EXPECT_TRUE(after["alerts"].toArray().isEmpty());
}

// A page that posts its own form to an address that redirects: both load inside the screen.
TEST_F(InfoScreenE2E, FormPostAndRedirectLoadInside)
{
    ASSERT_TRUE(server.isRunning());
    // The body's onload submits the form at once, so the page itself navigates with a POST to
    // /redirect. The test expects the view to end on /echo?from=redirect and the browser to
    // receive nothing.
    const QUrl info = page("<body onload=\"document.forms[0].submit()\"><form method=\"post\" action=\"/redirect\">"
                           "<input name=\"q\" value=\"1\"></form></body>");
    const QString dump = dir.filePath("dump.json");
    const auto result = run(info, QString("tap mInfoButton\nwait\ndump %1\nquit\n").arg(dump));
    ASSERT_EQ(result.exitCode, 0) << result.standardError.toStdString();
    const QJsonObject json = testsupport::readDump(dump);
    EXPECT_EQ(findDumpedControl(json, "mWebView")["url"].toString(), server.url("/echo?from=redirect").toString());
    EXPECT_TRUE(json["alerts"].toArray().isEmpty());
    EXPECT_TRUE(browser.waitForOpened(0).isEmpty());
}

TEST_F(InfoScreenE2E, WithoutAServerTheAlertShowsAndDoneStillCloses)
{
    const QString failed = dir.filePath("failed.json"), closed = dir.filePath("closed.json");
    const auto result = run(QUrl("http://127.0.0.1:1/"),
        QString("tap mInfoButton\nwait\ndump %1\nalert OK\ntap mDoneButton\nwait\ndump %2\nquit\n").arg(failed, closed));
    ASSERT_EQ(result.exitCode, 0) << result.standardError.toStdString();

    const QJsonObject json = testsupport::readDump(failed);
    ASSERT_EQ(json["alerts"].toArray().size(), 1);
    EXPECT_EQ(json["alerts"][0]["title"].toString(), "ERROR");
    EXPECT_EQ(json["alerts"][0]["message"].toString(), "Please connect to the Internet");
    EXPECT_EQ(json["alerts"][0]["buttons"].toArray(), QJsonArray { "OK" });
    // The activity indicator must be hidden even though the page never loaded.
    EXPECT_FALSE(findDumpedControl(json, "mActivity")["visible"].toBool());

    const QJsonObject after = testsupport::readDump(closed);
    EXPECT_EQ(after["screens"].toArray().size(), 1);
    EXPECT_TRUE(after["alerts"].toArray().isEmpty());
}

// A link that opens a new window, and a link clicked inside a frame, leave the same way. Windows
// that the page's script opens with nobody clicking go nowhere.
TEST_F(InfoScreenE2E, LinksForANewWindowOrInAFrameGoToTheBrowserToo)
{
    ASSERT_TRUE(server.isRunning());
    const QUrl windowSite = server.url("/echo?from=window"), frameSite = server.url("/echo?from=frame");
    // The frame is a separate server page holding one link; the info page embeds it by address.
    const QUrl frame = page(QString("<a href=\"%1\">In frame</a>").arg(frameSite.toString()));
    // The script opens scripted.href twenty times without any click. The frame address is given
    // fully encoded, and page() then turns each % in it into %25, so the iframe src arrives with
    // its own query still encoded.
    const QUrl info = page(QString("<p><a href=\"%1\" target=\"_blank\">New window</a></p><iframe src=\"%2\"></iframe>"
                                   "<a id=\"scripted\" href=\"%3\"></a><script>for (const i of Array(20).keys()) window.open(scripted.href);</script>")
                               .arg(windowSite.toString(), frame.toString(QUrl::FullyEncoded), server.url("/echo?from=script").toString()));
    const QString last = dir.filePath("last.json");
    const auto result = run(info,
        QString("tap mInfoButton\nwait\nlink mWebView New window\nwait\nlink mWebView In frame\nwait\ndump %1\nquit\n").arg(last));
    ASSERT_EQ(result.exitCode, 0) << result.standardError.toStdString();

    // Two addresses, in click order: the new-window link first, then the link inside the frame.
    // None of the twenty scripted opens may appear.
    EXPECT_EQ(browser.waitForOpened(2), (QStringList { windowSite.toString(), frameSite.toString() }));
    const QJsonObject after = testsupport::readDump(last);
    EXPECT_EQ(findDumpedControl(after, "mWebView")["url"].toString(), info.toString());
    EXPECT_TRUE(after["alerts"].toArray().isEmpty());
}

// A page that never finishes arriving ends, at the time limit, the way a failed page does.
TEST_F(InfoScreenE2E, PageThatNeverFinishesEndsInTheAlert)
{
    ASSERT_TRUE(server.isRunning());
    const QString dump = dir.filePath("dump.json");
    // The trickle is asked to run at rate 10 for 60 seconds, while moreSettings sets
    // webViewLoadTimeout to 1, so the limit is expected to cut the load short.
    const auto result = run(server.url("/trickle?rate=10&seconds=60"), QString("tap mInfoButton\nwait\ndump %1\nquit\n").arg(dump),
        R"("webViewLoadTimeout": 1)");
    ASSERT_EQ(result.exitCode, 0) << result.standardError.toStdString();
    const QJsonObject json = testsupport::readDump(dump);
    // Ending at the limit must look like any failed load: one ERROR alert, loading false and the
    // indicator hidden.
    ASSERT_EQ(json["alerts"].toArray().size(), 1);
    EXPECT_EQ(json["alerts"][0]["title"].toString(), "ERROR");
    EXPECT_FALSE(findDumpedControl(json, "mWebView")["loading"].toBool());
    EXPECT_FALSE(findDumpedControl(json, "mActivity")["visible"].toBool());
}

// An https page loads when its certificate is one that `caFile` names, for the address the
// certificate names; any other certificate still fails.
TEST_F(InfoScreenE2E, HttpsPageLoadsOnlyWhenCaFileTrustsItsCertificate)
{
    QTemporaryDir served, other;
    // Two unrelated certificates, each in its own temporary folder. Only the first is served by
    // the TLS server.
    const testsupport::TestCertificate certificate = testsupport::makeTestCertificate(served.path());
    const testsupport::TestCertificate stranger = testsupport::makeTestCertificate(other.path());
    ASSERT_TRUE(certificate.isValid() && stranger.isValid());
    testsupport::LoopbackServer tls({ "--tls", certificate.certificate, certificate.key });
    ASSERT_TRUE(tls.isRunning());
    // The same page is reached by two hosts. byAddress keeps the server's own host and byName
    // swaps in localhost, so the host is the only difference between the first and last cases.
    const QUrl byAddress = tls.url("/html?body=secure", "https");
    QUrl byName = byAddress;
    byName.setHost("localhost");

    // loads says whether the page should open without an alert. Only the first case pairs the
    // served certificate with the host it is reached at.
    const struct {
        const char* name;
        QUrl infoPage;
        QString caFile;
        bool loads;
    } cases[] = {
        { "trusted", byAddress, certificate.certificate, true },
        { "another certificate trusted", byAddress, stranger.certificate, false },
        { "nothing trusted", byAddress, QString(), false },
        { "trusted, for another host name", byName, certificate.certificate, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case writes the same dump file, and each run's dump step replaces the previous
        // case's file.
        const QString dump = dir.filePath("dump.json");
        const auto result = run(c.infoPage, QString("tap mInfoButton\nwait\ndump %1\nquit\n").arg(dump),
            QString(R"("caFile": "%1")").arg(c.caFile));
        ASSERT_EQ(result.exitCode, 0) << result.standardError.toStdString();
        const QJsonObject json = testsupport::readDump(dump);
        // No alert means the page loaded, so whether the alert list is empty must equal loads. In
        // either outcome the activity indicator must end hidden.
        EXPECT_EQ(json["alerts"].toArray().isEmpty(), c.loads);
        EXPECT_FALSE(findDumpedControl(json, "mActivity")["visible"].toBool());
    }
}

}
