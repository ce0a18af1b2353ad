/*
 * Checks that a session's sign-in is stored under its application key in a temporary home, and
 * that later sessions resume it until it expires or is logged out.
 */
#include "platform/sharing/FacebookSession.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

using platform::FacebookSession;

namespace {

struct CountingDelegate : platform::FacebookSessionDelegate {
    void sessionDidLogin(FacebookSession&) override { ++logins; }
    void sessionDidLogout(FacebookSession&) override { ++logouts; }
    int logins = 0;
    int logouts = 0;
};

// A fresh session with no delegate, reporting only whether resume finds a usable sign-in for key.
bool resumes(const QString& key = "111111111111111")
{
    return FacebookSession(key, "secret", nullptr).resume();
}

TEST(FacebookSession, ResumesTheStoredSignInOfItsKeyUntilItExpiresOrIsLoggedOut)
{
    // Points the session bus at a missing socket, so no desktop secret store is reached.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/tavik-test-bus");
    testsupport::TempHome home;
    CountingDelegate delegate;
    FacebookSession session("111111111111111", "secret", &delegate);
    EXPECT_FALSE(session.resume());
    EXPECT_FALSE(session.isConnected());

    session.beginWithAccessToken("token-1", QDateTime::currentDateTimeUtc().addSecs(3600));
    EXPECT_TRUE(session.isConnected());
    EXPECT_EQ(delegate.logins, 1);
    FacebookSession later("111111111111111", "secret", nullptr);
    ASSERT_TRUE(later.resume());
    EXPECT_EQ(later.accessToken(), "token-1");
    EXPECT_FALSE(resumes("222222222222222")) << "another application's key";

    // Overwrites the stored sign-in with one that ended a second ago.
    session.beginWithAccessToken("token-2", QDateTime::currentDateTimeUtc().addSecs(-1));
    EXPECT_FALSE(resumes()) << "expired";

    // An invalid date stands for no expiry.
    session.beginWithAccessToken("token-3", QDateTime());
    EXPECT_TRUE(resumes()) << "a sign-in without expiry lasts";

    session.logout();
    EXPECT_FALSE(session.isConnected());
    EXPECT_EQ(delegate.logouts, 1);
    EXPECT_FALSE(resumes());
}

}
