// Extracts frames from one video the way the program's frame extraction does: the duration, then
// up to 40 stills at multiples of the interval (decoded side by side by key-frame spans), each cut to a square a quarter of the long side
// in, scaled to 320x320, encoded as JPEG at quality 1.0 and written atomically as thumb_<i>.jpg.
//
//   media_extract_bench VIDEO OUTPUT_FOLDER [INTERVAL_SECONDS]

#include "bench/media/SquareFrame.h"
#include "platform/core/Files.h"
#include "platform/media/ImageOps.h"
#include "platform/media/JpegEncoder.h"
#include "platform/media/VideoDuration.h"
#include "platform/media/VideoStillSeries.h"

#include <QString>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

using Clock = std::chrono::steady_clock;
double stillSeconds = 0, jpegSeconds = 0, writeSeconds = 0;

double since(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

bool saveFrame(const QImage& frame, const QString& path)
{
    if (frame.isNull())
        return false;
    auto start = Clock::now();
    const auto jpeg = platform::jpegRepresentation(frame, 1.0);
    jpegSeconds += since(start);
    start = Clock::now();
    const bool written = jpeg && platform::files::writeAtomically(path, *jpeg);
    writeSeconds += since(start);
    return written;
}

}

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s VIDEO OUTPUT_FOLDER [INTERVAL_SECONDS]\n", argv[0]);
        return 2;
    }
    const QString video = QString::fromLocal8Bit(argv[1]);
    const QString folder = QString::fromLocal8Bit(argv[2]);
    const float interval = argc > 3 ? std::strtof(argv[3], nullptr) : 0.6f;

    const double duration = platform::videoDuration(video);
    const int count = std::min(int(float(int(duration)) / interval), 40);
    if (duration == 0 || count == 0) {
        std::fprintf(stderr, "no frames: duration %g\n", duration);
        return 1;
    }
    QList<double> times;
    for (int m = 0; m < count; ++m)
        times.append(double(float(m) * interval));
    platform::VideoStillSeries series(video, times, bench::squareFrame, 320);
    int written = 0;
    for (int m = 0; m < count; ++m) {
        const auto start = Clock::now();
        const QImage still = series.take(m);
        stillSeconds += since(start);
        if (saveFrame(still, folder + QStringLiteral("/thumb_%1.jpg").arg(m)))
            ++written;
    }
    std::printf("%d frames written; wall seconds waiting for stills (cut and scaled) %.3f, JPEG %.3f, writing %.3f\n",
                written, stillSeconds, jpegSeconds, writeSeconds);
    return written == count ? 0 : 1;
}
