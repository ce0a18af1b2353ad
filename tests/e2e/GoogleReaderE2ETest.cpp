/*
 * Checks sharing to Google Reader end to end through the SocialE2E fixture's service. A login form
 * posts to ClientLogin; the program then fetches a token and posts a note to item/edit. The
 * expected bodies are kept here percent-encoded, exactly as they must arrive. Helpers reduce the
 * logged requests to method and path, read single headers, or assert one alert. The tests cover a
 * login kept for the next run, refused and failing logins, a failing token or note, a missing GIF,
 * and offline runs where accounts.invalid cannot be reached.
 */
#include "tests/e2e/SocialFixture.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {

using socialtest::SocialE2E;
using socialtest::sharingAlerts;
using testsupport::findDumpedControl;
using testsupport::readDump;

// The exact ClientLogin body. The password typed in kFormLogin arrives percent-encoded, with '&'
// as %26 and the space as %20, so it cannot split the form fields.
const QString kLoginBody =
    "service=reader&source=TavikSharing-Tavik-1.0&Email=good@example.test&Passwd=p%26ss%20w%C3%B6rd&accountType=GOOGLE";
// The share text and title with the download link "https://dl.example.test/get?a=1&b=2".
const QString kSnippet =
    "%3Cbr/%3E%09Download%20Tavik%20in%20App%20Store!%20-%20%3Ca%20href=https://dl.example.test/get?a=1%26b=2%3E"
    "https://dl.example.test/get?a=1%26b=2%3C/a%3E%20%3Cbr/%3E%3Cbr/%3E%20%3Ca%20href='https://www.tavik-app.example/works'"
    "%3ESee%20Other%20works%3C/a%3E";
// The note title as sent: the '&' inside the download link becomes %26, while '#', ':' and '('
// stay as they are.
const QString kTitle = "Check%20out%20my%20motion%20#gif%20Animation%20by%20#Tavik%20(Download:%20"
                       "https://dl.example.test/get?a=1%26b=2)%20#App%20#iPhone!%20@Brackenmoor%20===%3E";
// The full item/edit body: the edit token, the snippet and title above, the source fields, and
// empty url and share values.
const QString kNoteBody = "T=edit-token-1&linkify=false&snippet=" + kSnippet
    + "&srcTitle=Tavik&srcUrl=https://www.tavik-app.example/app?x=1%26y=2&title=" + kTitle + "&url=&share=";

// Looks up a logged header by the exact key given, and callers pass lower-case names. A missing
// header gives an empty string.
QString header(const QJsonObject& request, const char* name)
{
    return request["headers"].toObject()[name].toString();
}

// Turns each request into a "METHOD path" string so a whole sequence can be compared at once.
QStringList paths(const QList<QJsonObject>& requests)
{
    QStringList all;
    for (const QJsonObject& request : requests)
        all.append(request["method"].toString() + " " + request["path"].toString());
    return all;
}

// Requires exactly one sharing alert with this title and message and only a Close button. A failed
// ASSERT here returns from this helper only, so the calling test goes on.
void expectAlert(const QJsonObject& dump, const QString& title, const QString& message)
{
    const QJsonArray alerts = sharingAlerts(dump);
    ASSERT_EQ(alerts.size(), 1) << "expected " << title.toStdString();
    EXPECT_EQ(alerts[0]["title"].toString(), title);
    EXPECT_EQ(alerts[0]["message"].toString(), message);
    EXPECT_EQ(alerts[0]["buttons"].toArray(), QJsonArray { "Close" });
}

// Shared login steps with three arguments: the form dump file, the e-mail to type, and the dump
// taken after Login and its wait. Callers append the steps that follow.
const QString kFormLogin = "tap mShareButton\n"
                           "tap mGoogleButton\n"
                           "dump %1\n"
                           "type Email %2\n"
                           "type Password p&ss wörd\n"
                           "tap Login\n"
                           "wait\n"
                           "dump %3\n";

// Needs a Secret Service: the login typed in the first run is what the second run sends.
TEST_F(SocialE2E, GoogleReaderFirstShareLogsInFromTheFormAndTheNextRunUsesTheKeychain)
{
    prepareHome(true);
    // The e-mail typed picks the outcome in these tests: the good, bad, captcha and broken
    // addresses each lead to the result the test checks.
    const auto first = run(kFormLogin.arg(file("form.json"), "good@example.test", file("sent.json")) + "quit\n", true);
    ASSERT_EQ(first.exitCode, 0) << first.standardError.toStdString();

    const QJsonObject form = readDump(file("form.json"));
    EXPECT_EQ(form["screens"].toArray().size(), 2);
    EXPECT_EQ(findDumpedControl(form, "mSignInButton")["text"].toString(), "Login");
    EXPECT_TRUE(findDumpedControl(form, "Email")["visible"].toBool());
    EXPECT_TRUE(findDumpedControl(form, "Password")["visible"].toBool());

    const QJsonObject sent = readDump(file("sent.json"));
    EXPECT_EQ(sent["screens"].toArray().size(), 1);
    EXPECT_TRUE(sharingAlerts(sent).isEmpty());

    // The second run shows no form, so its login is sent from what the first run stored.
    const auto second = run("tap mShareButton\ntap mGoogleButton\nwait\ndump " + file("again.json") + "\nquit\n", true);
    ASSERT_EQ(second.exitCode, 0) << second.standardError.toStdString();
    EXPECT_EQ(readDump(file("again.json"))["screens"].toArray().size(), 1) << "no form the second time";

    const QList<QJsonObject> seen = requests();
    const QStringList once = { "POST /accounts/ClientLogin", "GET /reader/api/0/token", "POST /reader/api/0/item/edit" };
    // Each run sends login, token and note in that order, six requests in all.
    ASSERT_EQ(paths(seen), once + once);
    // Indices 0 and 3 are each run's login, and the two requests after each are its token and
    // note.
    for (int share : { 0, 3 }) {
        EXPECT_EQ(seen[share]["body"].toString(), kLoginBody);
        EXPECT_TRUE(header(seen[share], "content-type").startsWith("application/x-www-form-urlencoded"));
        for (int signedRequest : { share + 1, share + 2 }) {
            // Both the token and the note requests carry the session cookies and the auth value
            // from the login answer.
            EXPECT_EQ(header(seen[signedRequest], "cookie"), "SID=sid-1; LSID=lsid-1; Auth=auth-1");
            EXPECT_EQ(header(seen[signedRequest], "authorization"), "GoogleLogin auth=auth-1");
        }
        EXPECT_EQ(seen[share + 2]["body"].toString(), kNoteBody);
    }
    // The login itself is sent without an authorization header.
    EXPECT_TRUE(header(seen[0], "authorization").isEmpty());
    // No body holds GIF data; the note shares text and links only.
    for (const QJsonObject& request : seen)
        EXPECT_FALSE(request["body"].toString().contains("GIF89a"));

    // Offline with the stored login: the share goes into the offline queue, and the user is told.
    prepareHome(true, R"(, "googleAccountsURL": "https://accounts.invalid")");
    const auto offline = run("tap mShareButton\ntap mGoogleButton\nwait\ndump " + file("offline.json") + "\nquit\n", true);
    ASSERT_EQ(offline.exitCode, 0) << offline.standardError.toStdString();
    const QJsonObject offlineDump = readDump(file("offline.json"));
    EXPECT_EQ(offlineDump["screens"].toArray().size(), 1);
    expectAlert(offlineDump, "Offline", "You must be online in order to share with Google Reader");
    // Still six requests: the offline run sent nothing.
    EXPECT_EQ(requests().size(), 6);
    QFile queue(home() + "/Library/OfflineQueue.json");
    ASSERT_TRUE(queue.open(QIODevice::ReadOnly));
    // The queue file holds one object whose first value is the list of queued shares; here it
    // holds exactly one Google Reader share.
    const QJsonArray queued = QJsonDocument::fromJson(queue.readAll()).object().begin().value().toArray();
    ASSERT_EQ(queued.size(), 1);
    EXPECT_EQ(queued[0]["sharer"].toString(), "GoogleReaderSharer");
}

// Needs a Secret Service: a refused login must leave nothing for the next run.
TEST_F(SocialE2E, GoogleReaderRefusedLoginKeepsNothing)
{
    prepareHome(true);
    // After the refused login, the alert is closed and the form is cancelled.
    const auto first = run(kFormLogin.arg(file("form.json"), "bad@example.test", file("refused.json"))
            + "alert Close\ntap mCancelButton\nwait\ndump " + file("cancelled.json") + "\nquit\n",
        true);
    ASSERT_EQ(first.exitCode, 0) << first.standardError.toStdString();
    const QJsonObject refused = readDump(file("refused.json"));
    expectAlert(refused, "Login Error", "Incorrect username and password");
    EXPECT_EQ(refused["screens"].toArray().size(), 2) << "the form stays for another try";
    EXPECT_EQ(readDump(file("cancelled.json"))["screens"].toArray().size(), 1);

    // No wait before the dump, because the form is expected at once when nothing was stored.
    const auto second = run("tap mShareButton\ntap mGoogleButton\ndump " + file("again.json") + "\nquit\n", true);
    ASSERT_EQ(second.exitCode, 0) << second.standardError.toStdString();
    EXPECT_TRUE(findDumpedControl(readDump(file("again.json")), "Email")["visible"].toBool());
    // Only the first run's login; the second run sends nothing while its form is unfilled.
    EXPECT_EQ(paths(requests()), QStringList { "POST /accounts/ClientLogin" });
}

TEST_F(SocialE2E, GoogleReaderLoginErrorsKeepTheFormAndSendNoNote)
{
    prepareHome(true);
    // First the captcha address, then, in the same form, the broken address; the password typed
    // earlier stays in place.
    const auto result = run(kFormLogin.arg(file("form.json"), "captcha@example.test", file("captcha.json"))
        + "alert Close\ntype Email broken@example.test\ntap Login\nwait\ndump " + file("broken.json") + "\nquit\n");
    ASSERT_EQ(result.exitCode, 0) << result.standardError.toStdString();
    expectAlert(readDump(file("captcha.json")), "Login Error", "CaptchaRequired");
    expectAlert(readDump(file("broken.json")), "Login Error", "There was an error logging into Google Reader");
    // Two logins and nothing else, since neither error leads on to a token or a note.
    EXPECT_EQ(paths(requests()), QStringList({ "POST /accounts/ClientLogin", "POST /accounts/ClientLogin" }));
    // The password typed into the form reaches neither log: the step shows its field's name only.
    QFile log(home() + "/Library/Logs/tavik.log");
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // In both the log file and standard error, the typed password never appears. The Password step
    // is logged by field name alone, while the Email step keeps its text.
    for (const QByteArray& written : { log.readAll(), result.standardError }) {
        EXPECT_FALSE(written.contains("p&ss"));
        EXPECT_TRUE(written.contains("script: type Password\n"));
        EXPECT_TRUE(written.contains("script: type Email broken@example.test\n"));
    }
}

TEST_F(SocialE2E, GoogleReaderFailedTokenOrNoteShowsItsError)
{
    // Each case points googleReaderURL at a path that fails one step. It expects that step's
    // message and the number of requests sent up to it: login and token, or login, token and note.
    const struct {
        const char* readerPath;
        QString message;
        int requests;
    } cases[] = {
        { "/broken-token", "There was a problem authenticating your account.", 2 },
        { "/broken-note", "There was a problem saving your note.", 3 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.readerPath);
        // The request log is removed before each case, so the count covers only that case.
        QFile::remove(file("requests.log"));
        prepareHome(true, QString(R"(, "googleReaderURL": "%1%2")").arg(serviceBase(), c.readerPath));
        const auto result = run(kFormLogin.arg(file("form.json"), "good@example.test", file("failed.json")) + "quit\n");
        ASSERT_EQ(result.exitCode, 0) << result.standardError.toStdString();
        const QJsonObject failed = readDump(file("failed.json"));
        expectAlert(failed, "Error", c.message);
        EXPECT_EQ(failed["screens"].toArray().size(), 1);
        EXPECT_EQ(requests().size(), c.requests);
    }
}

TEST_F(SocialE2E, GoogleReaderWithoutAGifLogsInButSendsNeitherTokenNorNote)
{
    // false prepares the home without a GIF, the condition this test is named for.
    prepareHome(false);
    // After the login, an alert is answered No, and the Google button is tapped again.
    const auto result = run(kFormLogin.arg(file("form.json"), "good@example.test", file("after.json"))
        + "alert No\ntap mGoogleButton\nwait\ndump " + file("again.json") + "\nquit\n");
    ASSERT_EQ(result.exitCode, 0) << result.standardError.toStdString();
    for (const char* name : { "after.json", "again.json" }) {
        const QJsonObject dump = readDump(file(name));
        EXPECT_EQ(dump["screens"].toArray().size(), 1) << name;
        EXPECT_TRUE(sharingAlerts(dump).isEmpty()) << name;
    }
    // The login is the only request; with no GIF, neither a token nor a note is sent.
    EXPECT_EQ(paths(requests()), QStringList { "POST /accounts/ClientLogin" });
}

TEST_F(SocialE2E, GoogleReaderOfflineWithoutCredentialsShowsTheOfflineAlert)
{
    // With no stored login and an unreachable accounts host, the offline alert shows instead of
    // the form.
    prepareHome(true, R"(, "googleAccountsURL": "https://accounts.invalid")");
    const auto result = run("tap mShareButton\ntap mGoogleButton\ndump " + file("offline.json") + "\nquit\n");
    ASSERT_EQ(result.exitCode, 0) << result.standardError.toStdString();
    const QJsonObject offline = readDump(file("offline.json"));
    expectAlert(offline, "Offline", "You must be online to login to Google Reader");
    EXPECT_EQ(offline["screens"].toArray().size(), 1);
}

}
