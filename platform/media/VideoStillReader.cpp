#include "platform/media/VideoStillReader.h"

#include "platform/media/FrameToImage.h"
#include "platform/media/VideoFile.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

namespace platform {

using namespace ffmpeg;

namespace {

// How boldly a pass leaves frames undecoded. Frames that nobody can ask for any more are always
// left out ("Safe"); "Predicted" also leaves out those before the time that the step between the
// last two requests predicts for the next one. A still that turns out to need a frame that was
// left out is taken again by a new pass one level more careful, so guessing never costs exactness.
enum class Skipping { Predicted, Safe, None };

// Times within a millionth of a time-base unit of a frame's time count as that frame's time.
constexpr double kTimeSlack = 1e-6;

// A key frame is worth jumping to only when it lies at least this far behind the time asked (so
// that the frame asked for certainly comes after it) and this far ahead of what was read.
constexpr double kSeekGapSeconds = 1.0;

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
    std::optional<VideoFile> file;
    CodecPtr codec;
    PacketPtr packet;
    FramePtr incoming;
    FramePtr held;     // the last frame at or before the last time asked
    FramePtr pending;  // the first decoded frame after it
    FrameToImage converter;
    int rotation = 0;
    std::optional<int64_t> end;  // in stream units, when the header gives the length

    Skipping skipping = Skipping::Predicted;
    int64_t lastTarget = AV_NOPTS_VALUE;
    int64_t lastReadDts = AV_NOPTS_VALUE;
    bool inputEnded = false;
    bool decoderEnded = false;
    bool awaitingSeekFloor = false;
    // Frames before this time were passed over by a jump to a key frame.
    int64_t seekFloor = std::numeric_limits<int64_t>::min();
    // Times of packets that were sent with their non-reference frame left out, later than `held`.
    std::vector<int64_t> leftOut;

    bool open();
    int64_t toStreamTime(double seconds) const;
    const AVFrame* advanceTo(int64_t target, int64_t predicted, bool* exact);
    bool feed(int64_t target, int64_t predicted);
    bool shouldLeaveOut(const AVPacket* candidate, int64_t target, int64_t predicted) const;
    void seekAheadIfWorthwhile(int64_t target);
    bool missedFrameBefore(int64_t target) const;
    bool pastEndOfUndeclaredVideo(int64_t target) const;
};

bool VideoStillReader::Decoding::open()
{
    codec.reset();
    held.reset();
    pending.reset();
    leftOut.clear();
    lastReadDts = AV_NOPTS_VALUE;
    inputEnded = decoderEnded = awaitingSeekFloor = false;
    seekFloor = std::numeric_limits<int64_t>::min();

    file = VideoFile::open(path);
    if (!file)
        return false;
    codec = file->openDecoder(0);
    packet.reset(av_packet_alloc());
    incoming.reset(av_frame_alloc());
    if (!codec || !packet || !incoming) {
        file.reset();
        return false;
    }
    rotation = file->rotation();
    if (const auto seconds = file->declaredDuration())
        end = file->startTime() + toStreamTime(*seconds);
    return true;
}

int64_t VideoStillReader::Decoding::toStreamTime(double seconds) const
{
    const AVRational base = file->timeBase();
    return int64_t(std::floor(seconds * base.den / base.num + kTimeSlack));
}

bool VideoStillReader::Decoding::shouldLeaveOut(const AVPacket* candidate, int64_t target, int64_t predicted) const
{
    if (skipping == Skipping::None || candidate->pts == AV_NOPTS_VALUE || candidate->duration <= 0)
        return false;
    const int64_t packetEnd = candidate->pts + candidate->duration;
    // Shown and replaced before the time asked: no later request can want it.
    if (packetEnd <= target)
        return true;
    return skipping == Skipping::Predicted && candidate->pts > target && packetEnd <= predicted;
}

bool VideoStillReader::Decoding::feed(int64_t target, int64_t predicted)
{
    while (true) {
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
            if (packet->pts != AV_NOPTS_VALUE)
                seekFloor = packet->pts;
        }
        const bool leaveOut = shouldLeaveOut(packet.get(), target, predicted);
        codec->skip_frame = leaveOut ? AVDISCARD_NONREF : AVDISCARD_DEFAULT;
        if (leaveOut)
            leftOut.push_back(packet->pts);
        if (packet->dts != AV_NOPTS_VALUE)
            lastReadDts = packet->dts;
        const int sent = avcodec_send_packet(codec.get(), packet.get());
        av_packet_unref(packet.get());
        // A damaged packet is dropped and decoding goes on, as a player would.
        return sent != AVERROR(ENOMEM);
    }
}

void VideoStillReader::Decoding::seekAheadIfWorthwhile(int64_t target)
{
    if (skipping == Skipping::None || inputEnded)
        return;
    AVStream* stream = file->stream();
    if (avformat_index_get_entries_count(stream) < 2)
        return;
    const int64_t gap = toStreamTime(kSeekGapSeconds);
    const AVIndexEntry* key = avformat_index_get_entry_from_timestamp(stream, target - gap, AVSEEK_FLAG_BACKWARD);
    const AVIndexEntry* first = avformat_index_get_entry(stream, 0);
    if (!key || !first || key->timestamp <= first->timestamp)
        return;
    if (lastReadDts != AV_NOPTS_VALUE && key->timestamp < lastReadDts + gap)
        return;
    if (av_seek_frame(file->format(), file->streamIndex(), key->timestamp, AVSEEK_FLAG_BACKWARD) < 0)
        return;  // reading simply goes on from where it was
    avcodec_flush_buffers(codec.get());
    pending.reset();
    awaitingSeekFloor = true;
    seekFloor = std::numeric_limits<int64_t>::max();
    lastReadDts = AV_NOPTS_VALUE;
}

bool VideoStillReader::Decoding::missedFrameBefore(int64_t target) const
{
    const int64_t heldTime = held ? held->best_effort_timestamp : std::numeric_limits<int64_t>::min();
    if (heldTime < seekFloor)
        return true;
    return std::any_of(leftOut.begin(), leftOut.end(),
                       [&](int64_t time) { return time > heldTime && time <= target; });
}

const AVFrame* VideoStillReader::Decoding::advanceTo(int64_t target, int64_t predicted, bool* exact)
{
    seekAheadIfWorthwhile(target);
    while (true) {
        if (pending) {
            if (pending->best_effort_timestamp > target)
                break;
            held = std::move(pending);
            const int64_t heldTime = held->best_effort_timestamp;
            std::erase_if(leftOut, [&](int64_t time) { return time <= heldTime; });
        }
        if (decoderEnded)
            break;
        const int received = avcodec_receive_frame(codec.get(), incoming.get());
        if (received == 0) {
            if (incoming->best_effort_timestamp == AV_NOPTS_VALUE) {
                av_frame_unref(incoming.get());
                continue;
            }
            pending = std::move(incoming);
            incoming.reset(av_frame_alloc());
            if (!incoming)
                return nullptr;
        } else if (received == AVERROR(EAGAIN)) {
            if (!feed(target, predicted))
                return nullptr;
        } else {
            decoderEnded = true;  // the end of the stream, or a decoder that cannot go on
        }
    }
    *exact = !missedFrameBefore(target);
    // Before the first frame the first frame shows.
    return held ? held.get() : pending.get();
}

bool VideoStillReader::Decoding::pastEndOfUndeclaredVideo(int64_t target) const
{
    if (end || !decoderEnded || pending || !held)
        return false;
    const int64_t duration = frameDuration(held.get());
    return duration > 0 && target >= held->best_effort_timestamp + duration;
}

VideoStillReader::VideoStillReader(const QString& path)
    : d(std::make_unique<Decoding>())
{
    d->path = path;
    d->open();
}

VideoStillReader::~VideoStillReader() = default;

bool VideoStillReader::isOpen() const
{
    return d->file.has_value();
}

QImage VideoStillReader::stillAt(double seconds)
{
    if (!d->file || !std::isfinite(seconds) || seconds < 0)
        return {};
    const int64_t target = d->file->startTime() + d->toStreamTime(seconds);
    if (d->end && target > *d->end)
        return {};

    const bool earlier = d->held ? d->held->best_effort_timestamp > target
                                 : d->lastTarget != AV_NOPTS_VALUE && target < d->lastTarget;
    if (earlier && !d->open())
        return {};
    int64_t predicted = target;
    if (d->lastTarget != AV_NOPTS_VALUE && target > d->lastTarget) {
        const int64_t step = target - d->lastTarget;
        predicted = target + step - step / 16;
    }
    d->lastTarget = target;

    const AVFrame* frame = nullptr;
    while (true) {
        bool exact = false;
        frame = d->advanceTo(target, predicted, &exact);
        if (exact || d->skipping == Skipping::None)
            break;
        d->skipping = d->skipping == Skipping::Predicted ? Skipping::Safe : Skipping::None;
        if (!d->open())
            return {};
    }
    if (!frame || d->pastEndOfUndeclaredVideo(target))
        return {};
    return d->converter.convert(frame, d->rotation);
}

}
