#pragma once

#include "platform/net/CurlHandles.h"

#include <array>
#include <mutex>

namespace platform {

// One cookie jar that several curl handles use at once, on any threads: a CURLSH sharing cookies,
// guarded by one mutex per kind of shared data.
class CookieShare {
public:
    CookieShare();
    CookieShare(const CookieShare&) = delete;
    CookieShare& operator=(const CookieShare&) = delete;

    // Null when curl could not make the share; requests then keep cookies for themselves only.
    CURLSH* handle() const { return mShare.get(); }

private:
    static void lock(CURL* handle, curl_lock_data data, curl_lock_access access, void* self);
    static void unlock(CURL* handle, curl_lock_data data, void* self);

    std::array<std::mutex, CURL_LOCK_DATA_LAST> mLocks;
    curl::Share mShare;
};

}
