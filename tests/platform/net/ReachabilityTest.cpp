/*
 * Checks two host tests on URLs: whether a host counts as reachable, and whether a URL may carry
 * secrets, which needs HTTPS, or plain HTTP to this machine.
 */
#include "platform/net/Reachability.h"
#include "platform/net/SecretTransport.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(Reachability, LoopbackIsOnlineAndReservedOrEmptyNamesAreNot)
{
    EXPECT_TRUE(Reachability::isHostReachable("127.0.0.1"));
    EXPECT_TRUE(Reachability::isHostReachable("localhost"));
    EXPECT_TRUE(Reachability::isURLReachable(QUrl("http://127.0.0.1:9/1/uploadAndPost.json")));
    // Names under the reserved "invalid" top-level domain, or that name on its own, do not
    // resolve, so they stand for a host that is offline.
    EXPECT_FALSE(Reachability::isHostReachable("api.twitter.invalid"));
    EXPECT_FALSE(Reachability::isHostReachable("INVALID"));
    EXPECT_FALSE(Reachability::isURLReachable(QUrl("https://upload.example.invalid/x")));
    EXPECT_FALSE(Reachability::isHostReachable(""));
    EXPECT_FALSE(Reachability::isURLReachable(QUrl("not an address")));
}

TEST(SecretTransport, HttpsAnywhereHttpOnlyToLoopback)
{
    struct Case {
        const char* url;
        bool allowed;
    };
    const Case cases[] = {
        { "https://api.example.com/oauth/request_token", true },
        { "HTTPS://api.example.com/", true },
        { "http://api.example.com/oauth/request_token", false },
        { "http://127.0.0.1:8080/1/uploadAndPost.json", true },
        { "http://127.5.6.7/", true },
        { "http://[::1]:8080/", true },
        { "http://localhost:8080/", true },
        { "http://LocalHost/", true },
        { "http://128.0.0.1/", false },
        { "http://localhost.example.com/", false },
        { "http://127.0.0.1.example.com/", false },
        { "http://[::2]/", false },
        { "ftp://127.0.0.1/", false },
        { "file:///tmp/x", false },
        { "", false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(mayCarrySecrets(QUrl(c.url)), c.allowed) << c.url;
}
