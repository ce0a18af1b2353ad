#include "tests/support/LoopbackServer.h"
#include "tests/support/TavikProcess.h"
#include "tests/support/OpenedAddress.h"

#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QUrlQuery>
#include <gtest/gtest.h>

namespace {

using testsupport::findDumpedControl;

// Runs the program with `infoPageURL` set and a recording stand-in for the browser.
class InfoScreenE2E : public ::testing::Test {
protected:
    testsupport::TavikRun run(const QUrl& infoPage, const QString& script)
    {
        QFile settings(dir.filePath("settings.json"));
        EXPECT_TRUE(settings.open(QIODevice::WriteOnly));
        settings.write(QString(R"({"infoPageURL": "%1", "awardSwitchURL": ""})").arg(infoPage.toString(QUrl::FullyEncoded)).toUtf8());
        settings.close();
        QProcessEnvironment env;
        env.insert("TAVIK_SETTINGS", settings.fileName());
        env.insert("TAVIK_URL_OPENER", browser.program());
        return testsupport::runTavik(dir.filePath("home"), script, env);
    }

    QUrl page(const QString& html) const
    {
        QUrl url = server.url("/html");
        QUrlQuery query;
        query.addQueryItem("body", html);
        url.setQuery(query);
        return url;
    }

    QTemporaryDir dir;
    testsupport::OpenedAddress browser;
    testsupport::LoopbackServer server;
};

TEST_F(InfoScreenE2E, OnlyAnHttpLinkLeavesAndItGoesToTheBrowser)
{
    ASSERT_TRUE(server.isRunning());
    const QUrl site = server.url("/echo?from=http");
    const QUrl info = page(QString("<p><a href=\"%1\">Our site</a></p><p><a href=\"%2\">Secure</a></p>"
                                   "<p><a href=\"mailto:maker@tavik-app.example\">Mail us</a></p>")
                               .arg(site.toString(), server.url("/echo?from=https", "https").toString()));
    const QString first = dir.filePath("first.json"), last = dir.filePath("last.json");
    const auto result = run(info,
        QString("tap mInfoButton\nwait\ndump %1\nlink mWebView Secure\nwait\nlink mWebView Mail us\nwait\n"
                "link mWebView Our site\nwait\ndump %2\nquit\n").arg(first, last));
    ASSERT_EQ(result.exitCode, 0) << result.standardError.toStdString();

    const QJsonObject shown = testsupport::readDump(first);
    ASSERT_EQ(shown["screens"].toArray().size(), 2);
    EXPECT_EQ(shown["screens"][1]["name"].toString(), "InfoView");
    EXPECT_EQ(findDumpedControl(shown, "mWebView")["url"].toString(), info.toString());
    EXPECT_FALSE(findDumpedControl(shown, "mWebView")["loading"].toBool());
    EXPECT_FALSE(findDumpedControl(shown, "mActivity")["visible"].toBool());
    EXPECT_TRUE(findDumpedControl(shown, "mDoneButton")["visible"].toBool());

    EXPECT_EQ(browser.waitForOpened(1), QStringList { site.toString() });
    const QJsonObject after = testsupport::readDump(last);
    EXPECT_EQ(findDumpedControl(after, "mWebView")["url"].toString(), info.toString());
    EXPECT_TRUE(after["alerts"].toArray().isEmpty());
}

// A page that posts its own form to an address that redirects: both load inside the screen.
TEST_F(InfoScreenE2E, FormPostAndRedirectLoadInside)
{
    ASSERT_TRUE(server.isRunning());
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
    EXPECT_FALSE(findDumpedControl(json, "mActivity")["visible"].toBool());

    const QJsonObject after = testsupport::readDump(closed);
    EXPECT_EQ(after["screens"].toArray().size(), 1);
    EXPECT_TRUE(after["alerts"].toArray().isEmpty());
}

}
