/*
 * Checks the banner ads end to end. Each test writes a settings file that names ad endpoints on a
 * local LoopbackServer, then starts the program through runTavik with a script of one step per
 * line. Afterwards it reads back what the run left behind: the dump file, the screenshot and the
 * addresses caught by OpenedAddress show whether a banner is visible, whether its ad picture
 * appeared and what a tap opened. The second test instead reads the program's log file to check
 * how much of a very long click address a log line holds. Each case gets a fresh QTemporaryDir
 * home.
 */
#include "tests/support/LoopbackServer.h"
#include "tests/support/TavikProcess.h"
#include "tests/support/OpenedAddress.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using testsupport::findDumpedControl;

// In cases that expect an address to open, the banner's point in the screenshot must be exactly
// this colour. In the case that expects none, it must be some other colour.
const QColor kAdColour(255, 128, 0);

// Each banner fetches its ad from the local server: its picture shows where the banner is, and a
// tap opens its address. With no endpoint, the second banner stays empty and a tap opens nothing.
TEST(AdsE2E, ServedAdShowsAndATapOpensItsAddress)
{
    testsupport::LoopbackServer server;
    // If the server did not start, every case would fail for a reason unrelated to ads, so the
    // test stops here.
    ASSERT_TRUE(server.isRunning());
    // One banner setup: the settings JSON, the control that is dumped and tapped, a point inside
    // that banner, and the prefix of the address a tap must open. An empty prefix means the tap
    // must open nothing and the ad colour must be absent.
    struct Case {
        const char* name;
        QString settings;
        const char* banner;
        QPoint inShot; // a point of the banner in the 320 x 480 screenshot
        QString opened;
    };
    // Both banner kinds fetch from this same /ad address and differ only in which setting names
    // it. The second banner's opened address carries extra query items after the landing address.
    const QString endpoint = server.url("/ad").toString();
    const Case cases[] = {
        { "system banner", QString(R"({"adBannerURL": "%1"})").arg(endpoint), "mIAD", { 160, 455 },
          "https://ads.tavik-app.example/landing" },
        { "second banner", QString(R"({"adNetworkURL": "%1"})").arg(endpoint), "bannerView_", { 160, 404 },
          "https://ads.tavik-app.example/landing?adUnitID=tavik-main-banner&testDevice=Simulator" },
        { "no endpoint", "{}", "bannerView_", { 160, 404 }, "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new directory per case keeps one case's home, settings, dump and screenshot from being
        // seen by the next.
        QTemporaryDir dir;
        const QString home = dir.filePath("home");
        ASSERT_TRUE(QDir().mkpath(home + "/Documents"));
        QImage frame(64, 64, QImage::Format_RGB32);
        frame.fill(Qt::darkCyan);
        for (int i = 0; i < 2; ++i)
            ASSERT_TRUE(frame.save(QString("%1/Documents/thumb_%2.jpg").arg(home).arg(i)));
        QFile settings(dir.filePath("settings.json"));
        ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
        settings.write(c.settings.toUtf8());
        settings.close();
        // The program is told to open addresses through browser.program() via TAVIK_URL_OPENER,
        // and waitForOpened later returns what it received.
        const testsupport::OpenedAddress browser;
        QProcessEnvironment env;
        env.insert("TAVIK_SETTINGS", settings.fileName());
        env.insert("TAVIK_URL_OPENER", browser.program());

        const QString dump = dir.filePath("dump.json"), shot = dir.filePath("shot.png");
        // The order matters. The dump and screenshot come after the first wait and before the
        // banner tap, so they show the loaded banner. The tap and its wait come before quit, so
        // the opening is recorded.
        const auto run = testsupport::runTavik(home,
            QString("tap mEffectsButton\nwait\ndump %1\nshot %2\ntap %3\nwait\nquit\n").arg(dump, shot, c.banner), env);
        ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();

        const QJsonObject json = testsupport::readDump(dump);
        // The banner control must be visible in every case, including the one without an endpoint;
        // only its picture and its tap differ.
        EXPECT_TRUE(findDumpedControl(json, c.banner)["visible"].toBool());
        const QImage image(shot);
        ASSERT_EQ(image.size(), QSize(320, 480));
        // One check covers both directions: the ad colour is present exactly when an address is
        // expected. The pixel's colour name is printed on failure.
        EXPECT_EQ(image.pixelColor(c.inShot) == kAdColour, !c.opened.isEmpty()) << image.pixelColor(c.inShot).name().toStdString();
        // The count waited for is 1 when an address is expected and 0 otherwise.
        const QStringList opened = browser.waitForOpened(c.opened.isEmpty() ? 0 : 1);
        if (c.opened.isEmpty()) {
            EXPECT_TRUE(opened.isEmpty()) << opened.join(' ').toStdString();
        } else {
            ASSERT_EQ(opened.size(), 1);
            // Only the start is compared, so the opened address may carry further text after the
            // expected prefix.
            EXPECT_TRUE(opened.first().startsWith(c.opened)) << opened.first().toStdString();
        }
    }
}

// An ad's click address is the ad server's text: the log quotes its start only, however long it is
// (here 900,000 characters, within what an ad answer may hold).
TEST(AdsE2E, ATapOnAnAdWithAHugeClickAddressLogsAShortLine)
{
    testsupport::LoopbackServer server;
    ASSERT_TRUE(server.isRunning());
    QTemporaryDir dir;
    const QString home = dir.filePath("home");
    ASSERT_TRUE(QDir().mkpath(home + "/Documents"));
    QImage frame(64, 64, QImage::Format_RGB32);
    frame.fill(Qt::darkCyan);
    ASSERT_TRUE(frame.save(home + "/Documents/thumb_0.jpg"));
    QFile settings(dir.filePath("settings.json"));
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    // The length=900000 query asks the server for a click address of that size. It is set as the
    // system banner's endpoint, which is the mIAD control tapped below.
    settings.write(QString(R"({"adBannerURL": "%1"})").arg(server.url("/long-ad?length=900000").toString()).toUtf8());
    settings.close();
    const testsupport::OpenedAddress browser;
    QProcessEnvironment env;
    env.insert("TAVIK_SETTINGS", settings.fileName());
    env.insert("TAVIK_URL_OPENER", browser.program());

    const auto run = testsupport::runTavik(home, "tap mEffectsButton\nwait\ntap mIAD\nwait\nquit\n", env);
    // Standard error is cut to 2000 characters in the failure message, since it might quote the
    // huge address.
    ASSERT_EQ(run.exitCode, 0) << run.standardError.left(2000).toStdString();
    QFile log(home + "/Library/Logs/tavik.log");
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray written = log.readAll();
    // The line is found by the opening message followed by the first characters expected of the
    // long address.
    const qsizetype opening = written.indexOf("Opening https://ads.tavik-app.example/landing?aaa");
    ASSERT_GE(opening, 0) << written.left(2000).toStdString();
    // The distance from the line's start to its newline must stay under 300 bytes, against an
    // address of 900,000 characters.
    EXPECT_LT(written.indexOf('\n', opening) - opening, 300);
    // Neither the whole log nor standard error may reach 64 KB, so the address is not written in
    // full anywhere.
    for (const QByteArray& text : { written, run.standardError })
        EXPECT_LT(text.size(), 64 * 1024);
}

}
