#include "platform/net/StoppableTransfer.h"

#include "platform/net/CurlHandles.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <set>

namespace platform {
namespace {

// The transfers in progress, each by its multi handle, which stopAllTransfers() wakes.
struct Running {
    std::mutex mutex;
    std::set<CURLM*> transfers;
    std::atomic<bool> stopped = false;
};

Running& running()
{
    static Running value;
    return value;
}

// Registers `multi` unless the program is stopping.
bool enter(CURLM* multi)
{
    Running& all = running();
    std::lock_guard lock(all.mutex);
    if (all.stopped)
        return false;
    all.transfers.insert(multi);
    return true;
}

void leave(CURLM* multi)
{
    Running& all = running();
    std::lock_guard lock(all.mutex);
    all.transfers.erase(multi);
}

// Some protocols wait for a server's reply inside curl, out of reach of the poll loop below:
// SMTP for the answer to the end of the mail and to QUIT. Curl calls this at least once a second
// there too, and ends the transfer when it answers non-zero.
struct Watch {
    std::chrono::steady_clock::time_point deadline;
    bool stopped = false;
    bool overTime = false;
};

int endWhenDue(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    auto* watch = static_cast<Watch*>(user);
    watch->stopped = running().stopped;
    watch->overTime = !watch->stopped && std::chrono::steady_clock::now() >= watch->deadline;
    return watch->stopped || watch->overTime ? 1 : 0;
}

}

QString StoppableTransferResult::cutOffReason(std::chrono::milliseconds overall) const
{
    if (stopped)
        return QStringLiteral("The exchange was stopped because the program is quitting.");
    if (overTime) {
        const auto seconds = std::max<qint64>(1, (overall.count() + 999) / 1000);
        return QStringLiteral("The exchange took longer than %1 seconds, the most allowed for it, and was stopped.")
            .arg(seconds);
    }
    return {};
}

StoppableTransferResult performStoppable(CURL* easy, std::chrono::milliseconds overall)
{
    StoppableTransferResult result;
    const curl::Multi multi(curl_multi_init());
    if (!multi || curl_multi_add_handle(multi.get(), easy) != CURLM_OK) {
        result.code = CURLE_OUT_OF_MEMORY;
        return result;
    }
    if (!enter(multi.get())) {
        curl_multi_remove_handle(multi.get(), easy);
        result.stopped = true;
        return result;
    }
    Watch watch { std::chrono::steady_clock::now() + overall };
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &endWhenDue);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &watch);
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    for (;;) {
        int active = 0;
        if (curl_multi_perform(multi.get(), &active) != CURLM_OK) {
            result.code = CURLE_OUT_OF_MEMORY;
            break;
        }
        if (active == 0) {
            int queued = 0;
            while (const CURLMsg* message = curl_multi_info_read(multi.get(), &queued)) {
                if (message->msg == CURLMSG_DONE)
                    result.code = message->data.result;
            }
            break;
        }
        if (running().stopped) {
            result.stopped = true;
            break;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(watch.deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            result.overTime = true;
            break;
        }
        // curl wakes the poll for its own timers; stopAllTransfers() wakes it at once.
        if (curl_multi_poll(multi.get(), nullptr, 0, int(std::min<qint64>(left.count(), 1000)), nullptr) != CURLM_OK) {
            result.code = CURLE_OUT_OF_MEMORY;
            break;
        }
    }
    leave(multi.get());
    curl_multi_remove_handle(multi.get(), easy);
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 1L);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, nullptr);
    if (result.code == CURLE_ABORTED_BY_CALLBACK && (watch.stopped || watch.overTime)) {
        result.code = CURLE_OK;
        result.stopped = watch.stopped;
        result.overTime = watch.overTime;
    }
    return result;
}

void stopAllTransfers()
{
    Running& all = running();
    std::lock_guard lock(all.mutex);
    all.stopped = true;
    for (CURLM* multi : all.transfers)
        curl_multi_wakeup(multi);
}

int runningTransfers()
{
    Running& all = running();
    std::lock_guard lock(all.mutex);
    return int(all.transfers.size());
}

}
