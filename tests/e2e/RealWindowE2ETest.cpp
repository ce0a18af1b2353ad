// The real program in a real X window, with key presses and a window close sent through the X
// server as a keyboard and a window manager would send them.
#include "tests/e2e/AwardEntryFixture.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/SampleData.h"
#include "tests/support/SmtpSink.h"
#include "tests/support/TavikProcess.h"
#include "tests/support/TempHome.h"
#include "tests/support/XvfbDisplay.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace {

using testsupport::awardLog;
using testsupport::findDumpedControl;
using testsupport::readDump;

class RealWindowE2E : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(display.isRunning()) << "Xvfb did not start (scripts/setup installs it)";
        ASSERT_TRUE(service.isRunning());
        ASSERT_NO_FATAL_FAILURE(testsupport::makeLibraryMovie(dir.filePath("Pictures")));
    }

    // Starts the program in the window with the settings `json`, over the script `steps`.
    void startInTheWindow(const QString& json, const QString& steps)
    {
        QProcessEnvironment environment = testsupport::withSettings(dir.filePath("settings.json"), json);
        environment.insert("QT_QPA_PLATFORM", "xcb");
        environment.insert("DISPLAY", display.display());
        // Under the sanitizers: on a real display the web engine leaks a few objects through calls
        // that the leak check's fast stack walk cannot follow back to the engine, so the engine's
        // suppression misses them (a full walk makes the run far too slow). The same roads run
        // offscreen in the other tests, with the leak check on.
        if (const QString sanitizer = qEnvironmentVariable("ASAN_OPTIONS"); !sanitizer.isEmpty())
            environment.insert("ASAN_OPTIONS", sanitizer + ":detect_leaks=0");
        tavik.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        testsupport::startTavik(tavik, dir.filePath("home"), steps, environment);
    }

    // Runs the program in the window up to a submitted award entry, sent to `formPath` of the
    // service, then the steps `after`; returns once the service has the entry's first request.
    void submitEntry(const QString& formPath, const QString& after)
    {
        startInTheWindow(QStringLiteral(R"({"photoLibraryPath": "%1", "awardSwitchURL": "%2", "awardFormURL": "%3"})")
                             .arg(dir.filePath("Pictures"), service.url("/respond?body=OK").toString(), service.url(formPath).toString()),
            testsupport::toAFilledAwardEntry() + QStringLiteral("tap mSubmitButton\n") + after);
        QDeadlineTimer deadline(180000);
        while (awardLog(service).isEmpty() && tavik.state() != QProcess::NotRunning && !deadline.hasExpired())
            QThread::msleep(100);
        ASSERT_FALSE(awardLog(service).isEmpty()) << "the entry was never sent";
    }

    QString window() const
    {
        QByteArray windows;
        EXPECT_TRUE(display.xdotool({ "search", "--sync", "--onlyvisible", "--name", "^Tavik$" }, &windows));
        return QString::fromLatin1(windows).split('\n', Qt::SkipEmptyParts).value(0);
    }

    // Asks the program's window to close, as a window manager's close button does.
    void closeWindow() const
    {
        QProcess close;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("DISPLAY", display.display());
        close.setProcessEnvironment(environment);
        close.start("/usr/bin/python3", { testsupport::sourceDir() + "/tests/support/close_window.py", window() });
        ASSERT_TRUE(close.waitForFinished(30000) && close.exitCode() == 0) << close.readAllStandardError().toStdString();
    }

    QTemporaryDir dir;
    testsupport::XvfbDisplay display;
    testsupport::LoopbackServer service;
    QProcess tavik;
};

// Space on the focused Submit, Tab to Done and Space on it, Return: what a user's keyboard can do
// while the entry is being sent. None of it may reach the screen under the progress overlay.
TEST_F(RealWindowE2E, KeysPressedWhileTheAwardEntryIsSentReachNothingUnderTheOverlay)
{
    // Every answer of the "slow" award service comes two seconds after its request.
    const QString after = dir.filePath("after.json");
    ASSERT_NO_FATAL_FAILURE(submitEntry("/award/slow/", QString("wait\ndump %1\nalert OK\nquit\n").arg(after)));
    ASSERT_TRUE(display.xdotool({ "windowfocus", "--sync", window() }));
    EXPECT_TRUE(display.xdotool({ "key", "--delay", "150", "space", "Tab", "space", "Tab", "space", "Return" }));

    ASSERT_TRUE(tavik.waitForFinished(180000));
    ASSERT_EQ(tavik.exitStatus(), QProcess::NormalExit) << "the program crashed";
    ASSERT_EQ(tavik.exitCode(), 0);

    EXPECT_EQ(awardLog(service).size(), 4) << "one submission, not two";
    const QJsonObject result = readDump(after);
    EXPECT_EQ(result["screens"].toArray().size(), 2) << "the entry screen is still open";
    const QJsonArray alerts = result["alerts"].toArray();
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts[0]["message"].toString(), "Thank you.");
    EXPECT_EQ(findDumpedControl(result, "mTitleText")["text"].toString(), "") << "the form is cleared after the entry";
}

// The service trickles two bytes a second for a minute to each of the four requests: closing the
// window ends the exchange, and the program, at once instead of after the requests' limits.
TEST_F(RealWindowE2E, ClosingTheWindowWhileAnEntryTricklesQuitsAtOnce)
{
    ASSERT_NO_FATAL_FAILURE(submitEntry("/award/trickle/", "wait\nquit\n"));
    ASSERT_NO_FATAL_FAILURE(closeWindow());

    // Well inside the first request's own minute.
    ASSERT_TRUE(tavik.waitForFinished(40000)) << "the program still waits for the request";
    EXPECT_EQ(tavik.exitStatus(), QProcess::NormalExit);
}

// The mail server takes the whole mail and never answers it. Closing the window then ends the
// send and the program at once, and the mail is left among the drafts.
TEST_F(RealWindowE2E, ClosingTheWindowDuringAMailSendQuitsAtOnceAndKeepsTheMail)
{
    SmtpSink server({}, {}, SmtpSink::Answer::NothingAfterTheMail);
    const QString home = dir.filePath("home");
    QImage frame(32, 32, QImage::Format_RGB32);
    frame.fill(Qt::blue);
    ASSERT_TRUE(QDir().mkpath(home + "/Documents") && frame.save(home + "/Documents/thumb_0.jpg", "JPEG"));
    testsupport::writeFile(home + "/Documents/Tavik.gif", testsupport::sampleGifBytes());
    startInTheWindow(QStringLiteral(R"({"smtpURL": "smtp://127.0.0.1:%1", "smtpUser": "", "mailFrom": "maker@tavik-app.example",
                                        "awardSwitchURL": ""})")
                         .arg(server.port()),
        "tap mShareButton\ntap mEmailButton\ntype mailTo friend@example.test\ntap mailSend\nwait\nquit\n");
    QDeadlineTimer deadline(120000);
    while (server.messages().isEmpty() && tavik.state() != QProcess::NotRunning && !deadline.hasExpired())
        QThread::msleep(100);
    ASSERT_EQ(server.messages().size(), 1) << "the mail never reached the server";

    ASSERT_NO_FATAL_FAILURE(closeWindow());
    // The mail's own limit is over half a minute, and curl's wait for the answer minutes.
    ASSERT_TRUE(tavik.waitForFinished(20000)) << "the program still waits for the mail server";
    EXPECT_EQ(tavik.exitStatus(), QProcess::NormalExit);
    const QFileInfoList drafts = QDir(home + "/Library/Mail/Drafts").entryInfoList(QDir::Files);
    ASSERT_EQ(drafts.size(), 1);
    QFile draft(drafts.first().filePath());
    ASSERT_TRUE(draft.open(QIODevice::ReadOnly));
    EXPECT_TRUE(draft.readAll().contains("To: friend@example.test"));
}

}
