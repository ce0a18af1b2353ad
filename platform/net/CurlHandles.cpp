/*
 * Runs curl's global setup once across all threads; later calls return that first outcome, never
 * retrying.
 */
#include "platform/net/CurlHandles.h"

#include <mutex>

namespace platform::curl {

bool ensureGlobalInit()
{
    static std::once_flag once;
    static CURLcode result = CURLE_OK;
    std::call_once(once, [] { result = curl_global_init(CURL_GLOBAL_DEFAULT); });
    return result == CURLE_OK;
}

}
