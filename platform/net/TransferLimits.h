#pragma once

#include <QtGlobal>

#include <chrono>

namespace platform {

// The bounds that every outside exchange (HTTP, mail) runs under, so that none waits for ever.
//
// A trickle is not an answer: an exchange that moves fewer than lowSpeedBytesPerSecond for its
// stall time fails, and so does one that finds no connection within that time. The stall time
// also covers the server's thinking, so the overall limit is the stall time plus the time the
// exchange's bytes take over a slow link: what it sends at uplinkBytesPerSecond (a poor mobile
// uplink, 128 kbit/s) and the most it may receive at downlinkBytesPerSecond (512 kbit/s).
// A small call with a 1 MiB answer cap and a 60 s stall time may take 76 s; a 5 MB upload over
// six minutes.
//
// The setting "networkTimeLimitScale" (a number, 1 by default) multiplies every time limit, for a
// very slow link or for tests.
struct TransferLimits {
    std::chrono::milliseconds connect;
    long stallSeconds = 1; // whole seconds, as curl counts them
    std::chrono::milliseconds overall;
};

inline constexpr long lowSpeedBytesPerSecond = 1024;
inline constexpr qint64 uplinkBytesPerSecond = 16 * 1024;
inline constexpr qint64 downlinkBytesPerSecond = 64 * 1024;

TransferLimits transferLimits(int stallSeconds, qint64 bytesOut, qint64 mostBytesIn);

}
