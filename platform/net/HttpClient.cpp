/*
 * Each client builds its own cookie share when it is made; shared() is a function-local static
 * built on first use.
 */
#include "platform/net/HttpClient.h"

#include "platform/net/CookieShare.h"

namespace platform {

HttpClient::HttpClient()
    : mCookies(std::make_shared<CookieShare>())
{
}

HttpClient::~HttpClient() = default;

HttpClient& HttpClient::shared()
{
    static HttpClient client;
    return client;
}

}
