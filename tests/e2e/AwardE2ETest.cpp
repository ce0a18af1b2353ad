/*
 * Checks the award entry end to end. A movie made by makeLibraryMovie is turned into a GIF and
 * entered through the award form, reached and filled by the toAFilledAwardEntry script steps. The
 * first test serves the form over https with a generated test certificate. It then checks the
 * filled fields, the thank-you alert and the cleared form, and asks the service's award log what
 * it received. The second test lets the form service answer slowly, with the network limits scaled
 * down, and expects the error alert. Settings reach the program through withSettings.
 */
#include "tests/e2e/AwardEntryFixture.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/MultipartBody.h"
#include "tests/support/TavikProcess.h"
#include "tests/support/TestCertificate.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using testsupport::findDumpedControl;
using testsupport::makeLibraryMovie;
using testsupport::readDump;
using testsupport::withSettings;

// Returns the whole content of a file, or an empty array when the file cannot be opened; the GIF8
// check below then fails.
QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(AwardE2E, GifFromALibraryMovieIsEnteredOverHttpsAndThanked)
{
    QTemporaryDir dir;
    const QString home = dir.filePath("home");
    const QString library = dir.filePath("Pictures");
    ASSERT_NO_FATAL_FAILURE(makeLibraryMovie(library));

    // The certificate and key are made in the temporary directory. The same certificate file is
    // handed to the program as caFile and later to awardLog, so both clients accept the server.
    const testsupport::TestCertificate certificate = testsupport::makeTestCertificate(dir.path());
    ASSERT_TRUE(certificate.isValid());
    // The --tls arguments make the loopback server speak https with that pair, which is why the
    // addresses below ask for the https scheme.
    testsupport::LoopbackServer service({ "--tls", certificate.certificate, certificate.key });
    ASSERT_TRUE(service.isRunning());
    const QProcessEnvironment environment = withSettings(dir.filePath("settings.json"),
        QStringLiteral(R"({"photoLibraryPath": "%1", "caFile": "%2", "awardSwitchURL": "%3", "awardFormURL": "%4"})")
            .arg(library, certificate.certificate, service.url("/respond?body=OK", "https").toString(),
                 service.url("/award/open/", "https").toString()));

    const QString filled = dir.filePath("filled.json");
    const QString after = dir.filePath("after.json");
    // The filled form is dumped before the submit tap. The second dump follows the wait for the
    // submission, and "alert OK" then answers the thank-you alert before quitting.
    const auto run = testsupport::runTavik(home, testsupport::toAFilledAwardEntry() + QString(
        "dump %1\n"
        "tap mSubmitButton\n"
        "wait\n"
        "dump %2\n"
        "alert OK\n"
        "quit\n").arg(filled, after), environment);
    ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();

    const QJsonObject before = readDump(filled);
    // Two screens show the entry screen still open over the main screen at the first dump.
    ASSERT_EQ(before["screens"].toArray().size(), 2) << "the entry screen over the main screen";
    EXPECT_EQ(findDumpedControl(before, "mTitleText")["text"].toString(), "My first GIF");
    EXPECT_EQ(findDumpedControl(before, "mEmailText")["text"].toString(), "tester@example.test");
    EXPECT_TRUE(findDumpedControl(before, "mAgreePrivacySwitch")["on"].toBool());
    EXPECT_TRUE(findDumpedControl(before, "mAgreeCopyrightSwitch")["on"].toBool());

    const QJsonObject result = readDump(after);
    const QJsonArray alerts = result["alerts"].toArray();
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts[0]["message"].toString(), "Thank you.");
    // After the thanks, every text field is emptied and both agreement switches are off.
    for (const char* field : { "mTitleText", "mDescText", "mNameText", "mEmailText" })
        EXPECT_EQ(findDumpedControl(result, field)["text"].toString(), "") << field;
    EXPECT_FALSE(findDumpedControl(result, "mAgreePrivacySwitch")["on"].toBool());
    EXPECT_FALSE(findDumpedControl(result, "mAgreeCopyrightSwitch")["on"].toBool());

    const QJsonArray requests = testsupport::awardLog(service, certificate.certificate);
    // Four requests reach the service for one entry. The third one carries the multipart form with
    // the GIF.
    ASSERT_EQ(requests.size(), 4);
    // The GIF the program wrote under Documents must match the form's last part byte for byte.
    const QByteArray gif = bytesOf(home + "/Documents/Tavik.gif");
    ASSERT_TRUE(gif.startsWith("GIF8"));
    // The logged body is base64, so it is decoded first. It is then split using the logged
    // content-type, which carries the multipart boundary.
    const QList<testsupport::FormPart> parts = testsupport::multipartParts(
        QByteArray::fromBase64(requests[2]["body"].toString().toLatin1()), requests[2]["headers"]["content-type"].toString());
    ASSERT_FALSE(parts.isEmpty());
    EXPECT_EQ(parts.last().name, "c_q23");
    EXPECT_EQ(parts.last().content, gif);
}

TEST(AwardE2E, AFormServiceThatTricklesEndsInTheErrorAlertUnderTheOverlay)
{
    QTemporaryDir dir;
    const QString library = dir.filePath("Pictures");
    ASSERT_NO_FATAL_FAILURE(makeLibraryMovie(library));
    // Plain http here; no certificate is needed.
    testsupport::LoopbackServer service;
    ASSERT_TRUE(service.isRunning());
    // Two bytes a second for a minute, for each of the four requests; the limits are cut to a
    // twentieth so that each request gives up after a few seconds.
    const QProcessEnvironment environment = withSettings(dir.filePath("settings.json"),
        QStringLiteral(R"({"photoLibraryPath": "%1", "awardSwitchURL": "%2", "awardFormURL": "%3",
                           "networkTimeLimitScale": 0.05})")
            .arg(library, service.url("/respond?body=OK").toString(), service.url("/trickle?rate=2&seconds=60").toString()));

    const QString after = dir.filePath("after.json");
    // No dump before submitting, since only the alert that ends the failed submission is checked.
    const auto run = testsupport::runTavik(dir.filePath("home"), testsupport::toAFilledAwardEntry() + QString(
        "tap mSubmitButton\n"
        "wait\n"
        "dump %1\n"
        "alert OK\n"
        "quit\n").arg(after), environment);
    ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    const QJsonArray alerts = readDump(after)["alerts"].toArray();
    ASSERT_EQ(alerts.size(), 1);
    // A submission that gives up ends in exactly one alert, whose message is ERROR.
    EXPECT_EQ(alerts[0]["message"].toString(), "ERROR");
}

}
