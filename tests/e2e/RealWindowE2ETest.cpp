// The real program in a real X window, with key presses typed through the X server.
#include "tests/support/LoopbackServer.h"
#include "tests/support/TavikProcess.h"
#include "tests/support/XvfbDisplay.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace {

using testsupport::findDumpedControl;
using testsupport::readDump;

QJsonArray awardRequests(const testsupport::LoopbackServer& service)
{
    QProcess python;
    python.start("/usr/bin/python3", { "-c", "import sys, urllib.request\n"
                                             "sys.stdout.buffer.write(urllib.request.urlopen(sys.argv[1]).read())\n",
                                       service.url("/award-log").toString() });
    python.waitForFinished(30000);
    return QJsonDocument::fromJson(python.readAllStandardOutput()).array();
}

// Space on the focused Submit, Tab to Done and Space on it, Return: what a user's keyboard can do
// while the entry is being sent. None of it may reach the screen under the progress overlay.
TEST(RealWindowE2E, KeysPressedWhileTheAwardEntryIsSentReachNothingUnderTheOverlay)
{
    testsupport::XvfbDisplay display;
    ASSERT_TRUE(display.isRunning()) << "Xvfb did not start (scripts/setup installs it)";

    QTemporaryDir dir;
    const QString home = dir.filePath("home");
    const QString library = dir.filePath("Pictures");
    ASSERT_TRUE(QDir().mkpath(library + "/Demo"));
    QProcess ffmpeg;
    ffmpeg.start("ffmpeg", { "-y", "-nostdin", "-loglevel", "error", "-f", "lavfi", "-i",
                             "testsrc=size=160x120:rate=25:duration=2", "-pix_fmt", "yuv420p", library + "/Demo/sample.mp4" });
    ASSERT_TRUE(ffmpeg.waitForFinished(60000) && ffmpeg.exitCode() == 0) << ffmpeg.readAllStandardError().toStdString();

    // Every answer of the "slow" award service comes two seconds after its request.
    testsupport::LoopbackServer service;
    ASSERT_TRUE(service.isRunning());
    const QString settingsPath = dir.filePath("settings.json");
    QFile settings(settingsPath);
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write(QStringLiteral(R"({"photoLibraryPath": "%1", "awardSwitchURL": "%2", "awardFormURL": "%3"})")
                       .arg(library, service.url("/respond?body=OK").toString(), service.url("/award/slow/").toString())
                       .toUtf8());
    settings.close();
    QProcessEnvironment environment;
    environment.insert("TAVIK_SETTINGS", settingsPath);
    environment.insert("QT_QPA_PLATFORM", "xcb");
    environment.insert("DISPLAY", display.display());

    const QString after = dir.filePath("after.json");
    QProcess tavik;
    tavik.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    testsupport::startTavik(tavik, home, QString(
        "tap Choose from Library\n"
        "sheet Movie Album\n"
        "pick-video Demo/sample.mp4\n"
        "tap mShareButton\n"
        "tap mGIFAwardSubmitButton\n"
        "type mTitleText My first GIF\n"
        "type mDescText A test pattern\n"
        "type mNameText Tavik Tester\n"
        "type mEmailText tester@example.test\n"
        "switch mAgreePrivacySwitch on\n"
        "switch mAgreeCopyrightSwitch on\n"
        "tap mSubmitButton\n"
        "wait\n"
        "dump %1\n"
        "alert OK\n"
        "quit\n").arg(after), environment);

    // The first request of the entry has arrived: the overlay is up and stays up for eight seconds.
    QDeadlineTimer deadline(180000);
    while (awardRequests(service).isEmpty() && tavik.state() != QProcess::NotRunning && !deadline.hasExpired())
        QThread::msleep(100);
    ASSERT_FALSE(awardRequests(service).isEmpty()) << "the entry was never sent";

    QByteArray windows;
    ASSERT_TRUE(display.xdotool({ "search", "--sync", "--onlyvisible", "--name", "^Tavik$" }, &windows));
    const QString window = QString::fromLatin1(windows).split('\n', Qt::SkipEmptyParts).value(0);
    ASSERT_TRUE(display.xdotool({ "windowfocus", "--sync", window }));
    EXPECT_TRUE(display.xdotool({ "key", "--delay", "150", "space", "Tab", "space", "Tab", "space", "Return" }));

    ASSERT_TRUE(tavik.waitForFinished(180000));
    ASSERT_EQ(tavik.exitStatus(), QProcess::NormalExit) << "the program crashed";
    ASSERT_EQ(tavik.exitCode(), 0);

    EXPECT_EQ(awardRequests(service).size(), 4) << "one submission, not two";
    const QJsonObject result = readDump(after);
    EXPECT_EQ(result["screens"].toArray().size(), 2) << "the entry screen is still open";
    const QJsonArray alerts = result["alerts"].toArray();
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts[0]["message"].toString(), "Thank you.");
    EXPECT_EQ(findDumpedControl(result, "mTitleText")["text"].toString(), "") << "the form is cleared after the entry";
}

}
