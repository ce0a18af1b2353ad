/*
 * Checks sharing to Facebook end to end through the SocialE2E fixture, which prepares a home, runs
 * scripts and lists the requests its service received. The key settings are appended to the
 * fixture's settings. Some tests also set facebookDialogURL so that the dialog expires, stays
 * open, or points at a host that cannot be reached. The first two tests expect a sign-in to last
 * across program runs.
 */
#include "tests/e2e/SocialFixture.h"

#include <QDateTime>
#include <QJsonArray>
#include <QThread>
#include <QUrlQuery>
#include <gtest/gtest.h>

namespace {

using socialtest::SocialE2E;
using socialtest::sharingAlerts;
using testsupport::readDump;

// The app key that the login dialog request must carry as client_id.
const QString kKey = "123456789012345";
// Begins with a comma because it is appended inside a settings object, like the other fragments
// given to prepareHome.
const QString kKeySetting = QString(R"(, "facebookAPIKey": "%1", "facebookAppSecret": "0123456789abcdef0123456789abcdef")").arg(kKey);

// Keeps only requests whose path starts with /fb/dialog, so counts ignore the rest of the
// service's traffic.
QList<QJsonObject> dialogRequests(const QList<QJsonObject>& requests)
{
    QList<QJsonObject> dialogs;
    for (const QJsonObject& request : requests) {
        if (request["path"].toString().startsWith("/fb/dialog"))
            dialogs.append(request);
    }
    return dialogs;
}

// Script for one share; the dump comes after the wait, once the share has settled.
QString shareOnFacebook(const QString& dump)
{
    return "tap mShareButton\ntap mFacebookButton\nwait\ndump " + dump + "\nquit\n";
}

// Needs a Secret Service: the sign-in of the first run is still there in the second.
TEST_F(SocialE2E, FacebookStoredSignInSkipsTheLoginDialogAndAFileItemPostsNothing)
{
    prepareHome(true, kKeySetting);
    const auto first = run(shareOnFacebook(file("first.json")), true);
    ASSERT_EQ(first.exitCode, 0) << first.standardError.toStdString();
    const auto second = run(shareOnFacebook(file("second.json")), true);
    ASSERT_EQ(second.exitCode, 0) << second.standardError.toStdString();

    const QList<QJsonObject> seen = requests();
    // Exactly one request across both runs: the first run's login dialog. The second run reuses
    // the stored sign-in.
    ASSERT_EQ(seen.size(), 1) << "one login dialog, no stream post, the redirect address never loaded";
    const QUrlQuery dialog(QUrl(seen[0]["path"].toString()).query());
    EXPECT_EQ(dialog.queryItemValue("client_id"), kKey);
    // The redirect is compared fully decoded, since it arrives percent-encoded inside the dialog
    // query.
    EXPECT_EQ(dialog.queryItemValue("redirect_uri", QUrl::FullyDecoded), serviceBase() + "/fb/done");
    for (const char* name : { "first.json", "second.json" }) {
        const QJsonObject dump = readDump(file(name));
        EXPECT_EQ(dump["screens"].toArray().size(), 1) << name;
        EXPECT_TRUE(sharingAlerts(dump).isEmpty()) << name;
    }

    // Offline with the stored sign-in: the offline alert, and nothing is asked of the service.
    prepareHome(true, kKeySetting + R"(, "facebookDialogURL": "https://dialog.invalid/fb/dialog")");
    // A .invalid host never resolves, so this run cannot reach a dialog.
    const auto offline = run("tap mShareButton\ntap mFacebookButton\nwait\ndump " + file("offline.json") + "\nquit\n", true);
    ASSERT_EQ(offline.exitCode, 0) << offline.standardError.toStdString();
    const QJsonArray alerts = sharingAlerts(readDump(file("offline.json")));
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts[0]["title"].toString(), "Offline");
    EXPECT_EQ(alerts[0]["message"].toString(), "You must be online in order to share with Facebook");
    // Still one request: the offline run added nothing to the service's log.
    EXPECT_EQ(requests().size(), 1);
}

// Needs a Secret Service: an expired sign-in is kept but not used.
TEST_F(SocialE2E, FacebookExpiredSignInShowsTheLoginDialogAgain)
{
    // expires=1 asks the dialog for a sign-in that lasts one second.
    prepareHome(true, kKeySetting + QString(R"(, "facebookDialogURL": "%1/fb/dialog?expires=1")").arg(serviceBase()));
    const auto first = run(shareOnFacebook(file("first.json")), true);
    ASSERT_EQ(first.exitCode, 0) << first.standardError.toStdString();
    ASSERT_EQ(dialogRequests(requests()).size(), 1);

    // Waits for the clock's seconds to pass the target. Starting at 100.9 s, the target is 102 and
    // the wait is 1.1 s; starting at 100.0 s, it is 2 s. Either way, more than one second passes.
    const qint64 expired = QDateTime::currentSecsSinceEpoch() + 2;
    while (QDateTime::currentSecsSinceEpoch() < expired)
        QThread::msleep(50);
    const auto second = run(shareOnFacebook(file("second.json")), true);
    ASSERT_EQ(second.exitCode, 0) << second.standardError.toStdString();
    // A second dialog request shows that the expired sign-in was not used.
    EXPECT_EQ(dialogRequests(requests()).size(), 2);
}

TEST_F(SocialE2E, FacebookClosedLoginDialogEndsTheShare)
{
    // stay=1 keeps the dialog from finishing, so the test can close it.
    prepareHome(true, kKeySetting + QString(R"(, "facebookDialogURL": "%1/fb/dialog?stay=1")").arg(serviceBase()));
    // The script dumps the open dialog, closes it, answers the following alert with No, and taps
    // the Facebook button again.
    const auto result = run("tap mShareButton\ntap mFacebookButton\nwait\ndump " + file("dialog.json")
        + "\ntap mCloseButton\nwait\ndump " + file("closed.json") + "\nalert No\ntap mFacebookButton\nwait\ndump "
        + file("again.json") + "\nquit\n");
    ASSERT_EQ(result.exitCode, 0) << result.standardError.toStdString();
    EXPECT_EQ(readDump(file("dialog.json"))["screens"].toArray().size(), 2);
    const QJsonObject closed = readDump(file("closed.json"));
    EXPECT_EQ(closed["screens"].toArray().size(), 1);
    EXPECT_TRUE(sharingAlerts(closed).isEmpty());
    // Closing stored no sign-in, so the second tap opens the dialog again, making two dialog
    // requests.
    EXPECT_EQ(readDump(file("again.json"))["screens"].toArray().size(), 2) << "still signed out";
    EXPECT_EQ(dialogRequests(requests()).size(), 2);
}

}
