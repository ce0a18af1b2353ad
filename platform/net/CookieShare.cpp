/*
 * Sets up a curl share that passes cookies between easy handles, with curl calling back into
 * per-kind mutexes around each access; any failure is logged and leaves the share null.
 */
#include "platform/net/CookieShare.h"

#include "platform/core/Log.h"

namespace platform {

CookieShare::CookieShare()
{
    if (!curl::ensureGlobalInit()) {
        logLine(QStringLiteral("HTTP: curl could not be initialised"));
        return;
    }
    curl::Share share(curl_share_init());
    if (!share) {
        logLine(QStringLiteral("HTTP: curl could not make a cookie jar"));
        return;
    }
    // mShare is set only after all four options took, so handle() stays null on any failure and
    // the local Share frees the half-built share on return.
    if (curl_share_setopt(share.get(), CURLSHOPT_LOCKFUNC, &CookieShare::lock) != CURLSHE_OK
        || curl_share_setopt(share.get(), CURLSHOPT_UNLOCKFUNC, &CookieShare::unlock) != CURLSHE_OK
        || curl_share_setopt(share.get(), CURLSHOPT_USERDATA, this) != CURLSHE_OK
        || curl_share_setopt(share.get(), CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE) != CURLSHE_OK) {
        logLine(QStringLiteral("HTTP: curl could not set up a cookie jar"));
        return;
    }
    mShare = std::move(share);
}

void CookieShare::lock(CURL*, curl_lock_data data, curl_lock_access, void* self)
{
    // curl names the kind of data it is about to touch, and each kind has its own mutex; the
    // access mode is ignored, so every access is exclusive.
    static_cast<CookieShare*>(self)->mLocks.at(size_t(data)).lock();
}

void CookieShare::unlock(CURL*, curl_lock_data data, void* self)
{
    static_cast<CookieShare*>(self)->mLocks.at(size_t(data)).unlock();
}

}
