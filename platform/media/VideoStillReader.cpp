#include "platform/media/VideoStillReader.h"

#include "platform/media/FrameToImage.h"
#include "platform/media/VideoFile.h"

extern "C" {
#include <libavutil/cpu.h>
}

#include <algorithm>
#include <cmath>
#include <future>
#include <limits>
#include <optional>
#include <system_error>
#include <vector>

namespace platform {

using namespace ffmpeg;

namespace {

// How boldly a pass leaves frames undecoded. Frames that nobody can ask for any more are always
// left out ("Safe"). "Predicted" also leaves out those that show at none of the times that the
// step between the last two requests predicts for the requests to come. A still that turns out
// to need a frame that was left out is taken again by a new pass one level more careful, so
// guessing never costs exactness. Only non-reference frames are ever left out.
enum class Skipping { Predicted, Safe, None };

constexpr int64_t kNoTime = AV_NOPTS_VALUE;

// Times within a millionth of a time-base unit of a frame's time count as that frame's time.
constexpr double kTimeSlack = 1e-6;

// How far a predicted time may stray from the time then asked for without costing a new pass.
constexpr double kPredictionSlackSeconds = 0.001;

// A key frame is worth jumping to only when it lies at least this far behind the time asked (so
// that the frame asked for certainly comes after it) and this far ahead of what was read.
constexpr double kSeekGapSeconds = 1.0;

// Decoder threads: with the non-reference frames left out, the chain of reference frames sets the
// pace, and more threads than this make the stills no sooner while each costs time to keep in step.
constexpr int kMostDecoderThreads = 6;

int64_t frameDuration(const AVFrame* frame)
{
#if LIBAVUTIL_VERSION_MAJOR >= 58
    return frame->duration;
#else
    return frame->pkt_duration;
#endif
}

}

struct VideoStillReader::Decoding {
    QString path;
    Options options;
    std::optional<VideoFile> file;
    CodecPtr codec;
    PacketPtr packet;
    FramePtr incoming;
    FramePtr held;     // the last decoded frame at or before the time decoded to
    FramePtr pending;  // the first decoded frame after it
    FrameToImage converter;
    int rotation = 0;
    std::optional<int64_t> end;  // in stream units, when the header gives the length

    Skipping skipping = Skipping::Predicted;
    int64_t asked = kNoTime;  // the last time asked for
    int64_t step = 0;         // how far it lay after the one before
    int64_t predictionSlack = 0;
    int64_t lastReadDts = kNoTime;
    bool inputEnded = false;
    bool decoderEnded = false;
    bool awaitingSeekFloor = false;
    // While decoding ahead, packets whose frames may show at the time expected next are not sent:
    // only the request itself can tell whether to leave them out. The first such one waits here.
    int64_t readLimit = kNoTime;
    bool packetWaiting = false;
    // Frames before this time were passed over by a jump to a key frame.
    int64_t seekFloor = std::numeric_limits<int64_t>::min();
    // Times of packets that were sent with their non-reference frame left out, later than `held`.
    std::vector<int64_t> leftOut;
    // Decoding toward the time expected next, on its own thread while the caller uses a still.
    std::future<void> ahead;

    bool open();
    int64_t toStreamTime(double seconds) const;
    void advanceTo(int64_t goal);
    bool feed();
    bool shouldLeaveOut(const AVPacket* candidate) const;
    const AVIndexEntry* jumpTargetFor(int64_t goal) const;
    void seekAheadIfWorthwhile(int64_t goal);
    bool missedFrameBefore(int64_t target) const;
    bool pastEndOfUndeclaredVideo(int64_t target) const;
    void decodeAhead(int64_t goal, int64_t limit);
    void finishDecodingAhead();
};

bool VideoStillReader::Decoding::open()
{
    codec.reset();
    held.reset();
    pending.reset();
    leftOut.clear();
    lastReadDts = kNoTime;
    inputEnded = decoderEnded = awaitingSeekFloor = packetWaiting = false;
    seekFloor = std::numeric_limits<int64_t>::min();

    file = VideoFile::open(path);
    if (!file)
        return false;
    codec = file->openDecoder(options.decoderThreads > 0 ? options.decoderThreads : std::min(av_cpu_count(), kMostDecoderThreads));
    packet.reset(av_packet_alloc());
    incoming.reset(av_frame_alloc());
    if (!codec || !packet || !incoming) {
        file.reset();
        return false;
    }
    rotation = file->rotation();
    predictionSlack = std::max<int64_t>(1, toStreamTime(kPredictionSlackSeconds));
    if (const auto seconds = file->declaredDuration())
        end = file->startTime() + toStreamTime(*seconds);
    return true;
}

int64_t VideoStillReader::Decoding::toStreamTime(double seconds) const
{
    const AVRational base = file->timeBase();
    return int64_t(std::floor(seconds * base.den / base.num + kTimeSlack));
}

bool VideoStillReader::Decoding::shouldLeaveOut(const AVPacket* candidate) const
{
    if (skipping == Skipping::None || asked == kNoTime || candidate->pts == kNoTime || candidate->duration <= 0)
        return false;
    const int64_t start = candidate->pts;
    const int64_t finish = start + candidate->duration;
    // Shown and replaced before the time asked: no later request can want it.
    if (finish <= asked)
        return true;
    if (skipping != Skipping::Predicted || step <= 0 || start <= asked)
        return false;
    // The first predicted time (asked + k * step, k >= 1) that could fall within the frame.
    const int64_t k = std::max<int64_t>(1, (start - predictionSlack - asked + step - 1) / step);
    return asked + k * step >= finish + predictionSlack;
}

bool VideoStillReader::Decoding::feed()
{
    while (!packetWaiting) {
        const int read = av_read_frame(file->format(), packet.get());
        if (read < 0) {
            inputEnded = true;
            const int drained = avcodec_send_packet(codec.get(), nullptr);
            return drained >= 0 || drained == AVERROR_EOF;
        }
        if (packet->stream_index != file->streamIndex()) {
            av_packet_unref(packet.get());
            continue;
        }
        if (awaitingSeekFloor) {
            awaitingSeekFloor = false;
            if (packet->pts != kNoTime)
                seekFloor = packet->pts;
        }
        packetWaiting = true;
    }
    if (readLimit != kNoTime && packet->pts != kNoTime && packet->pts + std::max<int64_t>(packet->duration, 1) > readLimit)
        return false;
    packetWaiting = false;
    const bool leaveOut = shouldLeaveOut(packet.get());
    codec->skip_frame = leaveOut ? AVDISCARD_NONREF : AVDISCARD_DEFAULT;
    if (leaveOut)
        leftOut.push_back(packet->pts);
    if (packet->dts != kNoTime)
        lastReadDts = packet->dts;
    const int sent = avcodec_send_packet(codec.get(), packet.get());
    av_packet_unref(packet.get());
    // A damaged packet is dropped and decoding goes on, as a player would.
    return sent != AVERROR(ENOMEM);
}

const AVIndexEntry* VideoStillReader::Decoding::jumpTargetFor(int64_t goal) const
{
    AVStream* stream = file->stream();
    if (avformat_index_get_entries_count(stream) < 2)
        return nullptr;
    const AVIndexEntry* key = avformat_index_get_entry_from_timestamp(stream, goal - toStreamTime(kSeekGapSeconds), AVSEEK_FLAG_BACKWARD);
    const AVIndexEntry* first = avformat_index_get_entry(stream, 0);
    if (!key || !first || key->timestamp <= first->timestamp)
        return nullptr;
    return key;
}

void VideoStillReader::Decoding::seekAheadIfWorthwhile(int64_t goal)
{
    if (skipping == Skipping::None || inputEnded)
        return;
    const AVIndexEntry* key = jumpTargetFor(goal);
    if (!key)
        return;
    if (lastReadDts != kNoTime && key->timestamp < lastReadDts + toStreamTime(kSeekGapSeconds))
        return;
    // Seeking asks for a time, not an index entry: some demuxers compare it with presentation times,
    // and the key frame's decoding time would then land one key frame too early.
    if (av_seek_frame(file->format(), file->streamIndex(), goal - toStreamTime(kSeekGapSeconds), AVSEEK_FLAG_BACKWARD) < 0)
        return;  // reading simply goes on from where it was
    avcodec_flush_buffers(codec.get());
    av_packet_unref(packet.get());
    packetWaiting = false;
    pending.reset();
    awaitingSeekFloor = true;
    seekFloor = std::numeric_limits<int64_t>::max();
    lastReadDts = kNoTime;
}

void VideoStillReader::Decoding::advanceTo(int64_t goal)
{
    seekAheadIfWorthwhile(goal);
    while (true) {
        if (pending) {
            if (pending->best_effort_timestamp > goal)
                return;
            held = std::move(pending);
            const int64_t heldTime = held->best_effort_timestamp;
            std::erase_if(leftOut, [&](int64_t time) { return time <= heldTime; });
        }
        if (decoderEnded)
            return;
        const int received = avcodec_receive_frame(codec.get(), incoming.get());
        if (received == 0) {
            if (incoming->best_effort_timestamp == kNoTime) {
                av_frame_unref(incoming.get());
                continue;
            }
            pending = std::move(incoming);
            incoming.reset(av_frame_alloc());
            if (!incoming)
                return;
        } else if (received == AVERROR(EAGAIN)) {
            if (!feed())
                return;
        } else {
            decoderEnded = true;  // the end of the stream, or a decoder that cannot go on
        }
    }
}

bool VideoStillReader::Decoding::missedFrameBefore(int64_t target) const
{
    const int64_t heldTime = held ? held->best_effort_timestamp : std::numeric_limits<int64_t>::min();
    if (heldTime < seekFloor)
        return true;
    return std::any_of(leftOut.begin(), leftOut.end(),
                       [&](int64_t time) { return time > heldTime && time <= target; });
}

bool VideoStillReader::Decoding::pastEndOfUndeclaredVideo(int64_t target) const
{
    if (end || !decoderEnded || pending || !held)
        return false;
    const int64_t duration = frameDuration(held.get());
    return duration > 0 && target >= held->best_effort_timestamp + duration;
}

void VideoStillReader::Decoding::decodeAhead(int64_t goal, int64_t limit)
{
    try {
        ahead = std::async(std::launch::async, [this, goal, limit] {
            readLimit = limit;
            advanceTo(goal);
            readLimit = kNoTime;
        });
    } catch (const std::system_error&) {
        // No thread to spare: the next still decodes it all itself.
    }
}

void VideoStillReader::Decoding::finishDecodingAhead()
{
    if (ahead.valid())
        ahead.get();
}

VideoStillReader::VideoStillReader(const QString& path)
    : VideoStillReader(path, Options {})
{
}

VideoStillReader::VideoStillReader(const QString& path, Options options)
    : d(std::make_unique<Decoding>())
{
    d->path = path;
    d->options = options;
    d->open();
}

std::optional<int64_t> VideoStillReader::seekPointFor(double seconds) const
{
    if (!d->file || !std::isfinite(seconds) || seconds < 0)
        return std::nullopt;
    const AVIndexEntry* key = d->jumpTargetFor(d->file->startTime() + d->toStreamTime(seconds));
    return key ? key->timestamp : std::numeric_limits<int64_t>::min();
}

VideoStillReader::~VideoStillReader()
{
    d->finishDecodingAhead();
}

VideoStillReader::Options VideoStillReader::options() const
{
    return d->options;
}

void VideoStillReader::setSmallestSide(int smallestSide)
{
    d->options.smallestSide = smallestSide;
}

bool VideoStillReader::isOpen() const
{
    return d->file.has_value();
}

QSize VideoStillReader::storedSize() const
{
    if (!d->file)
        return {};
    return QSize(d->file->stream()->codecpar->width, d->file->stream()->codecpar->height);
}

QImage VideoStillReader::stillAt(double seconds)
{
    d->finishDecodingAhead();
    if (!d->file || !std::isfinite(seconds) || seconds < 0)
        return {};
    const int64_t target = d->file->startTime() + d->toStreamTime(seconds);
    if (d->end && target > *d->end)
        return {};

    const bool earlier = d->held ? d->held->best_effort_timestamp > target : d->asked != kNoTime && target < d->asked;
    if (earlier && !d->open())
        return {};
    d->step = d->asked != kNoTime && target > d->asked ? target - d->asked : 0;
    d->asked = target;

    while (true) {
        d->advanceTo(target);
        if (!d->missedFrameBefore(target) || d->skipping == Skipping::None)
            break;
        d->skipping = d->skipping == Skipping::Predicted ? Skipping::Safe : Skipping::None;
        if (!d->open())
            return {};
    }
    // Before the first frame the first frame shows.
    const AVFrame* frame = d->held ? d->held.get() : d->pending.get();
    if (!frame || d->pastEndOfUndeclaredVideo(target))
        return {};
    QImage still = d->converter.convert(frame, d->rotation, d->options.smallestSide);
    // Expecting the same step again, decode toward the next time while the caller uses this
    // still; stopping at three quarters of the way keeps a somewhat earlier request cheap.
    if (d->options.decodeAhead && d->step > 0 && !d->decoderEnded)
        d->decodeAhead(target + d->step - d->step / 4, target + d->step - d->predictionSlack);
    return still;
}

}
