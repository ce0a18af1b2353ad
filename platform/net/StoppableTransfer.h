#pragma once

#include "platform/net/StopTransfers.h"

#include <QString>

#include <chrono>
#include <curl/curl.h>

namespace platform {

struct StoppableTransferResult {
    CURLcode code = CURLE_OK; // curl's own ending, when the transfer ended by itself
    bool overTime = false;    // the overall limit passed first
    bool stopped = false;     // stopAllTransfers() ended it, or refused it before it began
    // Why the transfer was cut off (over time or stopped), fit for the user; empty otherwise.
    QString cutOffReason(std::chrono::milliseconds overall) const;
};

// Runs the transfer set up on `easy` on the calling thread until it ends by itself, `overall` has
// passed since it began, or the program stops all transfers.
StoppableTransferResult performStoppable(CURL* easy, std::chrono::milliseconds overall);

}
