/*
 * Derives an exchange's time limits from its stall time and byte counts, scaled by a setting.
 */
#include "platform/net/TransferLimits.h"

#include "platform/core/Settings.h"

#include <algorithm>
#include <cmath>

namespace platform {
namespace {

double timeLimitScale()
{
    const double scale = Settings::value(QStringLiteral("networkTimeLimitScale")).toDouble(1.0);
    // A scale that is zero, negative, infinite or NaN falls back to 1.
    return std::isfinite(scale) && scale > 0 ? scale : 1.0;
}

std::chrono::milliseconds scaled(double seconds, double scale)
{
    return std::chrono::milliseconds(std::max<qint64>(1, std::llround(std::min(seconds * scale, 1e9) * 1000)));
}

}

TransferLimits transferLimits(int stallSeconds, qint64 bytesOut, qint64 mostBytesIn)
{
    const double scale = timeLimitScale();
    const double stall = std::max(1, stallSeconds);
    // With nothing sent and 1 MiB the most received: 1048576 / 65536 = 16 s, so a 60 s stall gives
    // an overall 76 s.
    const double moving = double(std::max<qint64>(0, bytesOut)) / double(uplinkBytesPerSecond)
        + double(std::max<qint64>(0, mostBytesIn)) / double(downlinkBytesPerSecond);
    TransferLimits limits;
    limits.connect = scaled(stall, scale);
    limits.stallSeconds = std::max<long>(1, std::lround(std::min(stall * scale, 1e9)));
    limits.overall = scaled(stall + moving, scale);
    return limits;
}

}
