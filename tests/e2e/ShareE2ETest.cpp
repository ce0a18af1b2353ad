/*
 * Drives the built program through scripted taps against a local SMTP sink, then checks what the
 * share sheet showed and what mail actually arrived. Each test builds a throwaway home with
 * prepareHome and hands runTavik a newline-separated script of taps, typed text, alert answers and
 * dump commands. It then reads the JSON dumps the program wrote and the messages the sink
 * captured. The fixture's QTemporaryDir holds both the home and the dump files, so each test
 * starts from an empty folder. The sink's port is written into the settings, so the program's mail
 * reaches it.
 */
#include "tests/support/SmtpSink.h"
#include "tests/support/TavikProcess.h"

#include "tests/support/SampleData.h"
#include "tests/support/TestVideos.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using testsupport::findDumpedControl;
using testsupport::readDump;

// Written as popularMailbox; the sheet's To field and the first mail's envelope and To header must
// all carry exactly this value.
const QString kMailbox = "popular@tavik-app.example";
// Written as downloadLinkURL; the general mail's expected subject is rebuilt from it, inside
// "(Download: ...)".
const QString kLink = "https://www.tavik-app.example/download";

// A home with one frame (so the step tabs answer) and, when asked, a GIF from an earlier run;
// the mail account on the test's SMTP server.
class ShareE2E : public ::testing::Test {
protected:
    // A fatal ASSERT inside this void helper returns only from the helper, so a failed setup does
    // not stop the calling test body, which then fails on its own checks. extraSettings is pasted
    // straight after the last pair, so it must be empty or start with a comma.
    void prepareHome(bool withGif, const QString& extraSettings = {})
    {
        ASSERT_TRUE(QDir().mkpath(home() + "/Documents"));
        ASSERT_TRUE(QDir().mkpath(home() + "/config/tavik"));
        QImage frame(32, 32, QImage::Format_RGB32);
        frame.fill(Qt::blue);
        ASSERT_TRUE(frame.save(home() + "/Documents/thumb_0.jpg", "JPEG"));
        if (withGif) {
            QFile gif(home() + "/Documents/Tavik.gif");
            ASSERT_TRUE(gif.open(QIODevice::WriteOnly));
            gif.write(testsupport::sampleGifBytes());
        }
        QFile settings(home() + "/config/tavik/settings.json");
        ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
        // arg(port) fills %1 first, and the three-string arg then fills %2, %3 and %4 in that
        // order; with an empty %4 the object still closes as valid JSON.
        settings.write(QString(R"({"smtpURL": "smtp://127.0.0.1:%1", "smtpUser": "", "mailFrom": "maker@tavik-app.example",
                                   "popularMailbox": "%2", "downloadLinkURL": "%3" %4})")
                           .arg(sink.port())
                           .arg(kMailbox, kLink, extraSettings)
                           .toUtf8());
    }
    QString home() const { return dir.filePath("home"); }
    QString file(const char* name) const { return dir.filePath(name); }


    // Removed with everything in it when the fixture is destroyed, so no home, GIF or dump carries
    // over to the next test.
    QTemporaryDir dir;
    // The test reads received[0] as the popular mail and received[1] as the general one, so it
    // relies on messages() keeping arrival order.
    SmtpSink sink;
};

TEST_F(ShareE2E, PopularPageAndGeneralMailGoOutBySmtpAndCancelSendsNothing)
{
    prepareHome(true);

    // Open the popular sheet and dump it with the hint alert up, answer it, and send. Dump with
    // the feedback prompt up and answer No. Then send a general mail to a friend, and open and
    // cancel one more sheet before the last dump.
    const QString script = QString(
        "tap mShareButton\n"
        "tap mSubmitPopularButton\n"
        "dump %1\n"
        "alert OK\n"
        "tap mailSend\n"
        "dump %2\n"
        "alert No\n"
        "tap mEmailButton\n"
        "type mailTo friend@example.test\n"
        "tap mailSend\n"
        "tap mEmailButton\n"
        "tap mailCancel\n"
        "dump %3\n"
        "quit\n").arg(file("sheet.json"), file("sent.json"), file("end.json"));
    const auto run = testsupport::runTavik(home(), script);
    // Standard error is printed on failure, so a failure inside the program shows in the test log.
    ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();

    // The hint and the filled sheet together.
    const QJsonObject sheet = readDump(file("sheet.json"));
    // Two screens means the mail sheet over the main screen, and the one alert is the hint about
    // sending at actual size.
    ASSERT_EQ(sheet["screens"].toArray().size(), 2);
    EXPECT_EQ(findDumpedControl(sheet, "mailTo")["text"].toString(), kMailbox);
    EXPECT_EQ(findDumpedControl(sheet, "mailSubject")["text"].toString(), "Tavik Popular Page Submit Email");
    EXPECT_TRUE(findDumpedControl(sheet, "mailBody")["text"].toString().contains("Attached: Tavik Popular Page Submit Email"));
    EXPECT_TRUE(findDumpedControl(sheet, "mailAttachment")["text"].toString().startsWith("Tavik.gif ("));
    EXPECT_TRUE(findDumpedControl(sheet, "mailSend")["visible"].toBool());
    ASSERT_EQ(sheet["alerts"].toArray().size(), 1);
    EXPECT_EQ(sheet["alerts"][0]["message"].toString(), "Please select \"Actual Size\" when you send.");

    // Sent: the sheet is gone and the feedback prompt asks, with no notice about the mail.
    const QJsonObject sent = readDump(file("sent.json"));
    EXPECT_EQ(sent["screens"].toArray().size(), 1);
    ASSERT_EQ(sent["alerts"].toArray().size(), 1);
    EXPECT_EQ(sent["alerts"][0]["title"].toString(), "Thank You!");
    EXPECT_TRUE(sent["notice"].isNull());

    const QJsonObject end = readDump(file("end.json"));
    // After the cancel, the sheet has closed again, leaving only the main screen.
    EXPECT_EQ(end["screens"].toArray().size(), 1);

    const QList<QJsonObject> received = sink.messages();
    ASSERT_EQ(received.size(), 2) << "the cancelled mail is not sent";
    // The address is checked in the envelope the sink recorded and as exactly one To header, so a
    // duplicate header would fail here.
    EXPECT_EQ(received[0]["envelopeTo"].toArray(), QJsonArray { kMailbox });
    EXPECT_EQ(received[0]["toHeaders"].toInt(), 1);
    EXPECT_EQ(received[0]["to"].toArray(), QJsonArray { kMailbox });
    EXPECT_EQ(received[0]["subject"].toString(), "Tavik Popular Page Submit Email");
    const QString html = received[0]["html"].toString();
    // Only the start and the end of the body are pinned; the text between them is left free.
    EXPECT_TRUE(html.startsWith("Check out my cool Tavik Animation! <br/>   I hereby agree that Brackenmoor LLC shall havethe right"));
    EXPECT_TRUE(html.endsWith("work. <br/><br/>Attached: Tavik Popular Page Submit Email"));
    // Both mails carry the GIF from Documents, compared byte for byte after base64 decoding.
    for (const QJsonObject& mail : received) {
        const QJsonArray attachments = mail["attachments"].toArray();
        ASSERT_EQ(attachments.size(), 1);
        EXPECT_EQ(attachments[0]["filename"].toString(), "Tavik.gif");
        EXPECT_EQ(attachments[0]["contentType"].toString(), "image/gif");
        EXPECT_EQ(QByteArray::fromBase64(attachments[0]["data"].toString().toLatin1()), testsupport::sampleGifBytes());
    }

    EXPECT_EQ(received[1]["to"].toArray(), QJsonArray { "friend@example.test" });
    // The general subject is fixed text with the download link from the settings inside it, and
    // the body ends with the same text after "Attached: ".
    const QString title = "Check out my motion #gif Animation by #Tavik (Download: " + kLink + ") #App #iPhone! @Brackenmoor ===>";
    EXPECT_EQ(received[1]["subject"].toString(), title);
    EXPECT_TRUE(received[1]["html"].toString().endsWith("<br/><br/>Attached: " + title));
}

// With no Tavik.gif in Documents, neither tap leaves a sheet or an alert in the dumps, and the
// sink receives nothing.
TEST_F(ShareE2E, WithoutAGifNoSheetOpens)
{
    prepareHome(false);

    const auto run = testsupport::runTavik(home(),
        QString("tap mShareButton\ntap mEmailButton\ndump %1\ntap mSubmitPopularButton\nalert OK\ndump %2\nquit\n")
            .arg(file("email.json"), file("popular.json")));
    ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    for (const char* name : { "email.json", "popular.json" }) {
        const QJsonObject dump = readDump(file(name));
        EXPECT_EQ(dump["screens"].toArray().size(), 1) << name;
        EXPECT_TRUE(dump["alerts"].toArray().isEmpty()) << name;
    }
    EXPECT_TRUE(sink.messages().isEmpty());
}


TEST_F(ShareE2E, AGifMadeFromAVideoGoesOutByMailAndThePromptFollows)
{
    const QString library = dir.filePath("Pictures");
    ASSERT_TRUE(QDir().mkpath(library + "/Clips"));
    // ffmpeg-style arguments for the lavfi test pattern: 25 frames a second for 3 seconds gives a
    // 75-frame, 160x120 clip.
    const QString clip = mediatest::makeVideo("clip.mp4", { "-f", "lavfi", "-i", "testsrc=size=160x120:rate=25:duration=3",
                                                            "-pix_fmt", "yuv420p" });
    // An empty path means the clip could not be made, and the rest of the test would have nothing
    // to pick.
    ASSERT_FALSE(clip.isEmpty());
    ASSERT_TRUE(QFile::copy(clip, library + "/Clips/clip.mp4"));
    // The extra pair starts with a comma, as prepareHome requires, and points the album at the
    // folder holding the clip.
    prepareHome(false, QString(R"(, "photoLibraryPath": "%1")").arg(library));
    // Removes the frame prepareHome saved, so no frame from the setup is on hand before the video
    // is picked.
    QFile::remove(home() + "/Documents/thumb_0.jpg");

    const auto run = testsupport::runTavik(home(), QString(
        "tap mSourceAlbumButton\n"
        "sheet Movie Album\n"
        "pick-video Clips/clip.mp4\n"
        "tap mShareButton\n"
        "tap mEmailButton\n"
        "type mailTo friend@example.test\n"
        "tap mailSend\n"
        "dump %1\n"
        "quit\n").arg(file("after.json")));
    ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();

    QFile gif(home() + "/Documents/Tavik.gif");
    ASSERT_TRUE(gif.open(QIODevice::ReadOnly));
    const QByteArray gifBytes = gif.readAll();
    // The GIF this run wrote, recognised by its GIF89a header, is what the mail must carry.
    EXPECT_TRUE(gifBytes.startsWith("GIF89a"));

    const QList<QJsonObject> received = sink.messages();
    ASSERT_EQ(received.size(), 1);
    EXPECT_EQ(received[0]["to"].toArray(), QJsonArray { "friend@example.test" });
    const QJsonArray attachments = received[0]["attachments"].toArray();
    ASSERT_EQ(attachments.size(), 1);
    EXPECT_EQ(QByteArray::fromBase64(attachments[0]["data"].toString().toLatin1()), gifBytes);

    const QJsonObject after = readDump(file("after.json"));
    EXPECT_EQ(after["screens"].toArray().size(), 1);
    ASSERT_EQ(after["alerts"].toArray().size(), 1);
    EXPECT_EQ(after["alerts"][0]["title"].toString(), "Thank You!");
}

}
