#include "platform/media/VideoStillSeries.h"

#include "platform/media/VideoReaderHandOver.h"
#include "platform/media/VideoStillReader.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

namespace platform {
namespace {

// Measured on 30 s H.264 at 720p and 1080p on a busy eight-core machine: three decoders side by side
// take 1080p from 2.2 s to 1.4 s (two: 1.7 s), and a fourth gains nothing. With fewer cores, one
// decoder a core.
constexpr int kMostWorkers = 3;

// Each decoder keeps its own pictures (references and those in flight, about eight for the H.264
// of phones and cameras: 25 MB at 1080p): their total stays within this, which keeps the peak under
// that of one ffmpeg pass. Three decoders up to 1080p, one for 4K.
constexpr double kDecodedPictureBudget = 80.0 * 1024 * 1024;
constexpr int kPicturesPerDecoder = 8;

// How far the workers may run ahead of the caller, in stills, beyond one each: enough for every
// worker to be well into its span while the caller is still on an earlier one. Prepared stills are
// meant to be small; an unprepared 1080p still holds 8 MB.
constexpr int kLookAhead = 24;

// The reader that the last user of this file handed over (the file open, its first frame decoded),
// when it decodes as these workers do.
std::unique_ptr<VideoStillReader> takeHandedOverReader(const QString& path, const VideoStillReader::Options& options)
{
    std::unique_ptr<VideoStillReader> reader = VideoReaderHandOver::take(path);
    if (!reader || reader->options().decoderThreads != options.decoderThreads || reader->options().decodeAhead != options.decodeAhead)
        return nullptr;
    reader->setSmallestSide(options.smallestSide);
    return reader;
}

struct Span {
    int first = 0;
    int end = 0;  // one past the last
};

}

struct VideoStillSeries::Shared {
    QString path;
    QList<double> seconds;
    Prepare prepare;
    VideoStillReader::Options readerOptions;
    std::vector<Span> spans;
    std::unique_ptr<VideoStillReader> planner;  // made the spans; the first worker decodes with it

    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::optional<QImage>> stills;
    std::vector<bool> taken;
    size_t nextSpan = 0;
    int lowestUntaken = 0;
    int workers = 0;
    bool stopping = false;

    void work(std::unique_ptr<VideoStillReader> reader);
    void lowestUntakenMoved();
};

int VideoStillSeries::workerCount(int spans, QSize pictureSize)
{
    const int cores = int(std::max(1u, std::thread::hardware_concurrency()));
    // 8-bit 4:2:0 pictures, a byte and a half a pixel.
    const double perDecoder = kPicturesPerDecoder * 1.5 * std::max(1, pictureSize.width()) * std::max(1, pictureSize.height());
    const int withinBudget = int(kDecodedPictureBudget / perDecoder);
    return std::clamp(std::min({ cores, kMostWorkers, withinBudget }), 1, std::max(spans, 1));
}

VideoStillSeries::VideoStillSeries(const QString& path, QList<double> seconds, Prepare prepare, int smallestSide)
    : d(std::make_shared<Shared>())
{
    d->readerOptions = VideoStillReader::Options { 1, false, smallestSide };
    d->path = path;
    d->seconds = std::move(seconds);
    d->prepare = std::move(prepare);
    const auto count = size_t(d->seconds.size());
    d->stills.resize(count);
    d->taken.resize(count, false);
    d->planner = takeHandedOverReader(path, d->readerOptions);
    if (!d->planner)
        d->planner = std::make_unique<VideoStillReader>(path, d->readerOptions);
    if (!d->planner->isOpen()) {
        for (auto& still : d->stills)
            still = QImage();
        return;
    }
    // Consecutive times that one jump to a key frame reaches make one span.
    std::optional<int64_t> spanPoint;
    for (int i = 0; i < int(count); ++i) {
        const std::optional<int64_t> point = d->planner->seekPointFor(d->seconds.at(i));
        if (d->spans.empty() || !point || !spanPoint || *point != *spanPoint || d->seconds.at(i) < d->seconds.at(i - 1))
            d->spans.push_back(Span { i, i + 1 });
        else
            d->spans.back().end = i + 1;
        spanPoint = point;
    }

    const int workers = workerCount(int(d->spans.size()), d->planner->storedSize());
    for (int w = 0; w < workers; ++w) {
        auto reader = w == 0 ? std::move(d->planner)
                             : std::make_unique<VideoStillReader>(path, d->readerOptions);
        try {
            std::thread(&Shared::work, d, std::move(reader)).detach();
            std::lock_guard lock(d->mutex);
            ++d->workers;
        } catch (const std::system_error&) {
            if (w == 0)  // take() decodes on the caller's thread then
                d->planner = std::make_unique<VideoStillReader>(path, d->readerOptions);
            break;
        }
    }
}

VideoStillSeries::~VideoStillSeries()
{
    std::unique_lock lock(d->mutex);
    d->stopping = true;
    d->changed.notify_all();
    // The workers share the state and end on their own; wait so that no decoder outlives the caller.
    d->changed.wait(lock, [&] { return d->workers == 0; });
}

int VideoStillSeries::spanCount() const
{
    return int(d->spans.size());
}

void VideoStillSeries::Shared::work(std::unique_ptr<VideoStillReader> reader)
{
    std::unique_lock lock(mutex);
    while (!stopping && nextSpan < spans.size()) {
        const Span span = spans[nextSpan++];
        for (int i = span.first; i < span.end && !stopping; ++i) {
            // Keep close to the caller: the still it waits for is always within reach of its worker.
            changed.wait(lock, [&] { return stopping || i <= lowestUntaken + workers + kLookAhead; });
            if (stopping)
                break;
            lock.unlock();
            QImage still = reader->stillAt(seconds.at(i));
            if (prepare && !still.isNull())
                still = prepare(still);
            lock.lock();
            stills[size_t(i)] = std::move(still);
            changed.notify_all();
        }
    }
    reader.reset();
    --workers;
    changed.notify_all();
}

void VideoStillSeries::Shared::lowestUntakenMoved()
{
    while (lowestUntaken < int(taken.size()) && taken[size_t(lowestUntaken)])
        ++lowestUntaken;
    changed.notify_all();
}

QImage VideoStillSeries::take(int index)
{
    if (index < 0 || index >= d->seconds.size())
        return {};
    std::unique_lock lock(d->mutex);
    if (d->taken[size_t(index)])
        return {};
    if (d->workers == 0 && !d->stills[size_t(index)] && d->planner) {
        // No worker could be started: decode here.
        lock.unlock();
        QImage still = d->planner->stillAt(d->seconds.at(index));
        if (d->prepare && !still.isNull())
            still = d->prepare(still);
        lock.lock();
        d->stills[size_t(index)] = std::move(still);
    }
    d->changed.wait(lock, [&] { return d->stills[size_t(index)].has_value() || (d->workers == 0 && !d->planner); });
    QImage still = d->stills[size_t(index)].value_or(QImage());
    d->stills[size_t(index)] = QImage();  // keeps has_value(): taken
    d->taken[size_t(index)] = true;
    d->lowestUntakenMoved();
    return still;
}

}
