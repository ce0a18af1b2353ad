#include "platform/media/VideoFile.h"

extern "C" {
#include <libavutil/display.h>
}

#include <QFile>
#include <QFileInfo>
#include <cmath>

namespace platform::ffmpeg {
namespace {

// Options handed to avformat_open_input, which takes the dictionary by address and may replace it.
struct Options {
    AVDictionary* raw = nullptr;
    Options() = default;
    Options(const Options&) = delete;
    Options& operator=(const Options&) = delete;
    ~Options() { av_dict_free(&raw); }
};

bool isShownVideo(const AVStream* stream)
{
    return stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO
        && !(stream->disposition & AV_DISPOSITION_ATTACHED_PIC)
        && stream->codecpar->width > 0 && stream->codecpar->height > 0
        && avcodec_find_decoder(stream->codecpar->codec_id) != nullptr;
}

// The stream a player would show: the default one if marked, else the largest picture.
AVStream* pickVideoStream(AVFormatContext* format)
{
    AVStream* best = nullptr;
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        AVStream* stream = format->streams[i];
        if (!isShownVideo(stream))
            continue;
        if (!best) {
            best = stream;
            continue;
        }
        const bool isDefault = stream->disposition & AV_DISPOSITION_DEFAULT;
        const bool bestDefault = best->disposition & AV_DISPOSITION_DEFAULT;
        const int64_t area = int64_t(stream->codecpar->width) * stream->codecpar->height;
        const int64_t bestArea = int64_t(best->codecpar->width) * best->codecpar->height;
        if ((isDefault && !bestDefault) || (isDefault == bestDefault && area > bestArea))
            best = stream;
    }
    return best;
}

// Whether the header alone says all that is needed of the stream: then the costly probe, which
// decodes the first frames, is left out.
bool headerSuffices(const AVFormatContext* format, const AVStream* stream)
{
    return stream && !(format->ctx_flags & AVFMTCTX_NOHEADER) && stream->start_time != AV_NOPTS_VALUE
        && (stream->duration > 0 || format->duration > 0);
}

// The demuxer that a name's suffix promises, for the containers that phones and cameras write.
// Probing asks every demuxer FFmpeg has about the file's first bytes, which maps in a few
// megabytes of their code (a module player's among them) for a file that is nearly always one of
// these.
const AVInputFormat* promisedFormat(const QString& path)
{
    static const QStringList isoMedia { QStringLiteral("mp4"), QStringLiteral("mov"), QStringLiteral("m4v"),
                                        QStringLiteral("3gp"), QStringLiteral("3g2") };
    if (isoMedia.contains(QFileInfo(path).suffix().toLower()))
        return av_find_input_format("mov");
    return nullptr;
}

// Opens the container with the given demuxer, or by probing when it is null. Null on failure.
FormatPtr openContainer(const QByteArray& url, const AVInputFormat* demuxer)
{
    Options options;
    // A playlist or reference file inside a picked video must not make us open anything but files.
    if (av_dict_set(&options.raw, "protocol_whitelist", "file", 0) < 0)
        return nullptr;
    AVFormatContext* rawFormat = nullptr;
    if (avformat_open_input(&rawFormat, url.constData(), demuxer, &options.raw) < 0)
        return nullptr;  // avformat_open_input frees the context on failure
    return FormatPtr(rawFormat);
}

}

std::optional<VideoFile> VideoFile::open(const QString& path)
{
    if (path.isEmpty())
        return std::nullopt;
    // The "file:" prefix keeps a name such as "http:x.mp4" a plain file name.
    const QByteArray url = "file:" + QFile::encodeName(path);
    FormatPtr format;
    if (const AVInputFormat* promised = promisedFormat(path))
        format = openContainer(url, promised);
    // A file whose name does not tell its container truly is probed like any other.
    if (!format)
        format = openContainer(url, nullptr);
    if (!format)
        return std::nullopt;
    AVStream* stream = pickVideoStream(format.get());
    if (!headerSuffices(format.get(), stream)) {
        if (avformat_find_stream_info(format.get(), nullptr) < 0)
            return std::nullopt;
        stream = pickVideoStream(format.get());
    }
    if (!stream)
        return std::nullopt;
    return VideoFile(std::move(format), stream);
}

VideoFile::VideoFile(FormatPtr format, AVStream* stream)
    : mFormat(std::move(format))
    , mStream(stream)
{
    // Every other stream is skipped while reading.
    for (unsigned i = 0; i < mFormat->nb_streams; ++i) {
        if (mFormat->streams[i] != mStream)
            mFormat->streams[i]->discard = AVDISCARD_ALL;
    }
    if (mStream->start_time != AV_NOPTS_VALUE)
        mStartTime = mStream->start_time;
    else if (mFormat->start_time != AV_NOPTS_VALUE)
        mStartTime = av_rescale_q(mFormat->start_time, AV_TIME_BASE_Q, mStream->time_base);
}

std::optional<double> VideoFile::declaredDuration() const
{
    if (mFormat->duration_estimation_method == AVFMT_DURATION_FROM_BITRATE)
        return std::nullopt;
    if (mStream->duration != AV_NOPTS_VALUE && mStream->duration > 0)
        return mStream->duration * av_q2d(mStream->time_base);
    if (mFormat->duration != AV_NOPTS_VALUE && mFormat->duration > 0)
        return mFormat->duration / double(AV_TIME_BASE);
    return std::nullopt;
}

double VideoFile::scannedDuration()
{
    PacketPtr packet(av_packet_alloc());
    if (!packet)
        return 0;
    if (av_seek_frame(mFormat.get(), mStream->index, mStartTime, AVSEEK_FLAG_BACKWARD) < 0)
        av_seek_frame(mFormat.get(), -1, 0, AVSEEK_FLAG_BYTE);
    // A packet that does not say how long it shows lasts one frame at the stream's rate.
    int64_t frameLength = 0;
    if (mStream->avg_frame_rate.num > 0 && mStream->avg_frame_rate.den > 0)
        frameLength = av_rescale_q(1, av_inv_q(mStream->avg_frame_rate), mStream->time_base);
    int64_t first = AV_NOPTS_VALUE;
    int64_t end = AV_NOPTS_VALUE;
    while (av_read_frame(mFormat.get(), packet.get()) >= 0) {
        if (packet->stream_index == mStream->index) {
            const int64_t time = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
            if (time != AV_NOPTS_VALUE) {
                if (first == AV_NOPTS_VALUE || time < first)
                    first = time;
                const int64_t packetEnd = time + (packet->duration > 0 ? packet->duration : frameLength);
                if (end == AV_NOPTS_VALUE || packetEnd > end)
                    end = packetEnd;
            }
        }
        av_packet_unref(packet.get());
    }
    if (first == AV_NOPTS_VALUE)
        return 0;
    const int64_t start = mStream->start_time != AV_NOPTS_VALUE ? std::min(mStream->start_time, first) : first;
    return (end - start) * av_q2d(mStream->time_base);
}

int VideoFile::rotation() const
{
    size_t size = 0;
    const uint8_t* matrix = av_stream_get_side_data(mStream, AV_PKT_DATA_DISPLAYMATRIX, &size);
    if (!matrix || size < 9 * sizeof(int32_t))
        return 0;
    // The matrix turns counter-clockwise; a quarter turn is the finest step that cameras write.
    const double counterClockwise = av_display_rotation_get(reinterpret_cast<const int32_t*>(matrix));
    if (std::isnan(counterClockwise))
        return 0;
    const long quarters = std::lround(-counterClockwise / 90.0);
    return int(((quarters % 4) + 4) % 4) * 90;
}

CodecPtr VideoFile::openDecoder(int threads) const
{
    const AVCodec* decoder = avcodec_find_decoder(mStream->codecpar->codec_id);
    if (!decoder)
        return nullptr;
    CodecPtr codec(avcodec_alloc_context3(decoder));
    if (!codec)
        return nullptr;
    if (avcodec_parameters_to_context(codec.get(), mStream->codecpar) < 0)
        return nullptr;
    codec->pkt_timebase = mStream->time_base;
    codec->thread_count = threads;
    if (avcodec_open2(codec.get(), decoder, nullptr) < 0)
        return nullptr;
    return codec;
}

}
