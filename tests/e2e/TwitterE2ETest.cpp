/*
 * Runs the program twice over one home against a fake Twitter that records each request by path.
 * The first run picks a video from the photo library and shares to Twitter. It signs in through
 * the OAuth request-token, authorize and access-token steps, then posts the GIF through the
 * upload-and-post endpoint. The test then checks each recorded event and the composed form, and
 * checks that the access secret is written nowhere in clear. The second run, on the same keyring,
 * must open the form without a new sign-in, which the unchanged event counts prove.
 */
#include "tests/support/FakeTwitter.h"
#include "tests/support/TavikProcess.h"
#include "tests/support/TestVideos.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using testsupport::findDumpedControl;
using testsupport::readDump;

// The real program against a local fake Twitter and upload-and-post service, next to a private
// Secret Service (the test runs inside one), so that a sign-in outlives the program.
class TwitterE2E : public ::testing::Test {
protected:
    // Every service endpoint is a path on the one fake server; the consumer secret written here is
    // also what the log check searches for.
    void prepareHome(const QString& library)
    {
        ASSERT_TRUE(QDir().mkpath(home() + "/config/tavik"));
        QFile settings(home() + "/config/tavik/settings.json");
        ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
        settings.write(QString(R"({"twitterConsumerKey": "consumer-key", "twitterConsumerSecret": "consumer-secret",
            "twitterCallbackURL": "%1", "twitterRequestTokenURL": "%2", "twitterAuthorizeURL": "%3",
            "twitterAccessTokenURL": "%4", "imageHostUploadURL": "%5", "imageHostAPIKey": "0123456789abcdef0123456789abcdef",
            "downloadLinkURL": "https://tavik.example/d", "photoLibraryPath": "%6"})")
                           .arg(twitter.url("/callback").toString(), twitter.url("/oauth/request_token").toString(),
                               twitter.url("/oauth/authorize").toString(), twitter.url("/oauth/access_token").toString(),
                               twitter.url("/1/uploadAndPost.json").toString(), library)
                           .toUtf8());
    }
    QString home() const { return dir.filePath("home"); }
    QString file(const char* name) const { return dir.filePath(name); }
    // The requests the fake received on one path; the test reads a signed flag, the oauth
    // parameters and the form parts from each.
    QJsonArray events(const QString& path) const { return twitter.events(path); }

    QTemporaryDir dir;
    testsupport::FakeTwitter twitter;
};

TEST_F(TwitterE2E, AGifFromAVideoIsTweetedAfterASignInThatARestartRemembers)
{
    const QString library = dir.filePath("Pictures");
    ASSERT_TRUE(QDir().mkpath(library + "/Clips"));
    // Same test pattern as the mail test: 25 frames a second for 3 seconds, 75 frames at 160x120.
    const QString clip = mediatest::makeVideo("tweet.mp4", { "-f", "lavfi", "-i", "testsrc=size=160x120:rate=25:duration=3",
                                                             "-pix_fmt", "yuv420p" });
    ASSERT_FALSE(clip.isEmpty());
    ASSERT_TRUE(QFile::copy(clip, library + "/Clips/tweet.mp4"));
    prepareHome(library);

    // Each wait comes before a dump that needs the sign-in or the upload to have finished.
    const auto first = testsupport::runTavik(home(), QString(
        "tap mSourceAlbumButton\n"
        "sheet Movie Album\n"
        "pick-video Clips/tweet.mp4\n"
        "tap mShareButton\n"
        "tap mTwitterButton\n"
        "wait\n"
        "dump %1\n"
        "tap Send to Twitter\n"
        "wait\n"
        "dump %2\n"
        "quit\n").arg(file("form.json"), file("after.json")));
    ASSERT_EQ(first.exitCode, 0) << first.standardError.toStdString();

    // The sign-in: each step signed as the service checks it, the callback never loaded.
    const QJsonArray requestTokens = events("/oauth/request_token");
    ASSERT_EQ(requestTokens.size(), 1);
    EXPECT_TRUE(requestTokens[0]["signed"].toBool());
    EXPECT_EQ(requestTokens[0]["oauth"]["oauth_callback"].toString(), twitter.url("/callback").toString());
    EXPECT_EQ(events("/oauth/authorize").size(), 1);
    const QJsonArray accessTokens = events("/oauth/access_token");
    ASSERT_EQ(accessTokens.size(), 1);
    EXPECT_TRUE(accessTokens[0]["signed"].toBool());
    EXPECT_EQ(accessTokens[0]["oauth"]["oauth_verifier"].toString(), "request1-verifier");
    EXPECT_TRUE(events("/callback").isEmpty());

    // The form is on top, and the main screen has not shown between the sign-in and the form.
    const QJsonObject form = readDump(file("form.json"));
    EXPECT_TRUE(form["alerts"].toArray().isEmpty());
    const QString title = "Check out my motion #gif Animation by #Tavik (Download: https://tavik.example/d) #App #iPhone! @Brackenmoor ===>";
    EXPECT_EQ(findDumpedControl(form, "mTextView")["text"].toString(), title);
    // The counter shows what is left of 140 characters; a 120-character title, for example, would
    // show 20.
    EXPECT_EQ(findDumpedControl(form, "mCounterLabel")["text"].toString(), QString::number(140 - title.size()));

    QFile gif(home() + "/Documents/Tavik.gif");
    ASSERT_TRUE(gif.open(QIODevice::ReadOnly));
    const QByteArray gifBytes = gif.readAll();
    ASSERT_TRUE(gifBytes.startsWith("GIF89a"));
    const QJsonArray uploads = events("/1/uploadAndPost.json");
    ASSERT_EQ(uploads.size(), 1);
    const QJsonArray parts = uploads[0]["parts"].toArray();
    // Parts are checked by position: the token at 3, its secret at 4, the message at 5 and the GIF
    // last at 6. The first three are not checked.
    ASSERT_EQ(parts.size(), 7);
    EXPECT_EQ(parts[3]["name"].toString(), "oauth_token");
    EXPECT_EQ(parts[3]["value"].toString(), "access1");
    EXPECT_EQ(parts[4]["value"].toString(), "access1-secret");
    EXPECT_EQ(parts[5]["value"].toString(), title);
    EXPECT_EQ(QByteArray::fromBase64(parts[6]["data"].toString().toLatin1()), gifBytes);

    // Back on the main screen: the feedback prompt.
    const QJsonObject after = readDump(file("after.json"));
    EXPECT_EQ(after["screens"].toArray().size(), 1);
    ASSERT_EQ(after["alerts"].toArray().size(), 1);
    EXPECT_EQ(after["alerts"][0]["title"].toString(), "Thank You!");

    // Nothing of the sign-in is written in clear into the home.
    for (QDirIterator it(home(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();) {
        QFile written(it.next());
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        EXPECT_FALSE(written.readAll().contains("access1-secret")) << written.fileName().toStdString();
    }
    QFile log(home() + "/Library/Logs/tavik.log");
    // The log must exist, so that an empty read cannot pass the secret check by default.
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray logged = log.readAll();
    EXPECT_FALSE(logged.contains("access1-secret") || logged.contains("consumer-secret"));

    // A new run with the same keyring goes straight to the form.
    const auto second = testsupport::runTavik(home(), QString(
        "tap mShareButton\n"
        "tap mTwitterButton\n"
        "dump %1\n"
        "tap mCancelButton\n"
        "quit\n").arg(file("again.json")));
    ASSERT_EQ(second.exitCode, 0) << second.standardError.toStdString();
    const QJsonObject again = readDump(file("again.json"));
    // Two screens means the form over the main screen.
    ASSERT_EQ(again["screens"].toArray().size(), 2);
    EXPECT_FALSE(findDumpedControl(again, "mTextView").isEmpty());
    // Still one request token and one upload: no new sign-in happened, and the cancel posted
    // nothing.
    EXPECT_EQ(events("/oauth/request_token").size(), 1);
    EXPECT_EQ(events("/1/uploadAndPost.json").size(), 1);
}

}
