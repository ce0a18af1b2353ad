/*
 * Holds the shared steps of the award tests. An external ffmpeg makes the library movie, and
 * withSettings writes the settings file and returns an environment naming it. toAFilledAwardEntry
 * supplies the script lines, and awardLog fetches the service's log with a Python client. Failures
 * are reported with gtest macros inside these helpers, so callers wrap makeLibraryMovie in
 * ASSERT_NO_FATAL_FAILURE.
 */
#include "tests/e2e/AwardEntryFixture.h"

#include "tests/support/LoopbackServer.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <gtest/gtest.h>

namespace testsupport {

void makeLibraryMovie(const QString& library)
{
    ASSERT_TRUE(QDir().mkpath(library + "/Demo"));
    QProcess ffmpeg;
    // ffmpeg's lavfi test source makes a 2-second 160x120 clip at 25 frames a second with no input
    // file. -y overwrites an existing file, and -nostdin keeps ffmpeg from reading standard input.
    ffmpeg.start("ffmpeg", { "-y", "-nostdin", "-loglevel", "error", "-f", "lavfi", "-i",
                             "testsrc=size=160x120:rate=25:duration=2", "-pix_fmt", "yuv420p", library + "/Demo/sample.mp4" });
    // Allows ffmpeg up to a minute; its error output is printed if it fails.
    ASSERT_TRUE(ffmpeg.waitForFinished(60000) && ffmpeg.exitCode() == 0) << ffmpeg.readAllStandardError().toStdString();
}

QProcessEnvironment withSettings(const QString& path, const QString& json)
{
    QFile settings(path);
    // EXPECT rather than ASSERT, because gtest's ASSERT macros can only return from functions that
    // return void.
    EXPECT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write(json.toUtf8());
    settings.close();
    QProcessEnvironment environment;
    // Only TAVIK_SETTINGS is set; callers insert anything else into the returned environment.
    environment.insert("TAVIK_SETTINGS", path);
    return environment;
}

QString toAFilledAwardEntry()
{
    // The steps pick the movie from the album and share it, then open the award entry. They fill
    // every text field and turn both agreement switches on.
    return QStringLiteral("tap Choose from Library\n"
                          "sheet Movie Album\n"
                          "pick-video Demo/sample.mp4\n"
                          "tap mShareButton\n"
                          "tap mGIFAwardSubmitButton\n"
                          "type mTitleText My first GIF\n"
                          "type mDescText A test pattern\n"
                          "type mNameText Tavik Tester\n"
                          "type mEmailText tester@example.test\n"
                          "switch mAgreePrivacySwitch on\n"
                          "switch mAgreeCopyrightSwitch on\n");
}

QJsonArray awardLog(const LoopbackServer& service, const QString& caFile)
{
    // An empty caFile means plain http and no custom context; otherwise the file both selects
    // https and becomes the trust store.
    const bool https = !caFile.isEmpty();
    QProcess python;
    // The Python script gets the CA file as argv[1] and the address as argv[2]. An empty argv[1]
    // gives a None context, so urllib uses its defaults.
    python.start("/usr/bin/python3", { "-c",
                                       "import ssl, sys, urllib.request\n"
                                       "context = ssl.create_default_context(cafile=sys.argv[1]) if sys.argv[1] else None\n"
                                       "sys.stdout.buffer.write(urllib.request.urlopen(sys.argv[2], context=context).read())\n",
                                       caFile, service.url("/award-log", https ? "https" : "http").toString() });
    EXPECT_TRUE(python.waitForFinished(30000));
    // Output that is not a JSON array parses to an empty array, so a failed fetch shows up as a
    // wrong request count.
    return QJsonDocument::fromJson(python.readAllStandardOutput()).array();
}

}
