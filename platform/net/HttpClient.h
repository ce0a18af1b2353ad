#pragma once

#include <memory>

namespace platform {

class CookieShare;

// A client keeps one cookie jar: cookies that a response sets go out with the later requests of
// the same client (and of no other). Requests name their client when they are made.
class HttpClient {
public:
    HttpClient();
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // The process-wide client that requests use unless told otherwise.
    static HttpClient& shared();

    // Running requests hold the jar too, so it outlives a client destroyed before they end.
    std::shared_ptr<CookieShare> cookieJar() const { return mCookies; }

private:
    std::shared_ptr<CookieShare> mCookies;
};

}
