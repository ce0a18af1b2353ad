/*
 * Encodes pictures into an mp4 file with FFmpeg. create runs open, which sets up the output
 * context, the encoder (libx264 or MPEG-4), a scratch YUV420P picture, a packet, the stream and
 * the file. The header is written only on the first write, so setDisplayMatrix has to come before
 * that. Each write converts the frame with a cached scaler, stamps it in millisecond ticks, sends
 * it to the encoder and drains finished packets into the file. finish flushes the encoder, writes
 * the trailer and closes the file; after it, write refuses.
 */
#include "platform/pickers/MovieWriter.h"

#include "platform/pickers/CaptureDevice.h"

extern "C" {
#include <libavutil/error.h>
#include <libavutil/opt.h>
}

#include <cmath>

namespace platform {
namespace {

// Millisecond ticks for the encoder and the stream: 1.2345 s becomes pts 1235.
constexpr AVRational kTimeBase { 1, 1000 };

QString ffmpegError(int code)
{
    // The buffer starts zeroed, so the text is terminated even if av_strerror writes nothing.
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return QString::fromLocal8Bit(text);
}

const AVCodec* movieEncoder()
{
    // libx264 is preferred; otherwise FFmpeg's MPEG-4 encoder, or null when neither exists.
    if (const AVCodec* h264 = avcodec_find_encoder_by_name("libx264"))
        return h264;
    return avcodec_find_encoder(AV_CODEC_ID_MPEG4);
}

}

// Closes the file before freeing the context; after finish, pb is already null and only the
// context is freed.
void MovieWriter::OutputCloser::operator()(AVFormatContext* context) const
{
    if (context->pb)
        avio_closep(&context->pb);
    avformat_free_context(context);
}

MovieWriter::~MovieWriter() = default;

std::unique_ptr<MovieWriter> MovieWriter::create(const QString& path, int width, int height, AVRational frameRate,
    QString* error)
{
    quietFfmpegLog();
    auto writer = std::make_unique<MovieWriter>();
    // Clearing the low bit makes the sides even for YUV420P's halved chroma: 641 x 361 becomes 640
    // x 360.
    if (!writer->open(path, width & ~1, height & ~1, frameRate, error))
        return nullptr;
    return writer;
}

bool MovieWriter::open(const QString& path, int width, int height, AVRational frameRate, QString* error)
{
    // After rounding, a side of 0 or 1 (from 0 to 3 given) cannot be encoded.
    if (width < 2 || height < 2) {
        *error = QStringLiteral("a picture of %1 x %2 cannot be encoded").arg(width).arg(height);
        return false;
    }
    // A missing, negative or above-240 rate becomes 25 per second.
    if (frameRate.num <= 0 || frameRate.den <= 0 || av_q2d(frameRate) > 240)
        frameRate = { 25, 1 };

    const QByteArray fileName = path.toUtf8();
    AVFormatContext* raw = nullptr;
    if (const int status = avformat_alloc_output_context2(&raw, nullptr, "mp4", fileName.constData()); status < 0) {
        *error = QStringLiteral("no mp4 output: %1").arg(ffmpegError(status));
        return false;
    }
    // Owned from here, so each early return below frees it.
    mOutput.reset(raw);

    const AVCodec* codec = movieEncoder();
    if (!codec) {
        *error = QStringLiteral("FFmpeg has neither an H.264 nor an MPEG-4 encoder");
        return false;
    }
    mEncoder.reset(avcodec_alloc_context3(codec));
    mPicture.reset(av_frame_alloc());
    mPacket.reset(av_packet_alloc());
    if (!mEncoder || !mPicture || !mPacket) {
        *error = QStringLiteral("out of memory");
        return false;
    }
    mEncoder->width = width;
    mEncoder->height = height;
    mEncoder->pix_fmt = AV_PIX_FMT_YUV420P;
    mEncoder->time_base = kTimeBase;
    mEncoder->framerate = frameRate;
    mEncoder->sample_aspect_ratio = { 1, 1 };
    // 0 lets FFmpeg choose the number of threads.
    mEncoder->thread_count = 0;
    if (codec->id == AV_CODEC_ID_H264) {
        // preset and crf are private options of libx264, set on its priv_data.
        if (av_opt_set(mEncoder->priv_data, "preset", "veryfast", 0) < 0 || av_opt_set(mEncoder->priv_data, "crf", "18", 0) < 0) {
            *error = QStringLiteral("the H.264 encoder takes no quality settings");
            return false;
        }
    } else {
        // MPEG-4 encodes at a fixed quantizer of 2 (global_quality is in lambda units) with a key
        // frame every 12 pictures.
        mEncoder->flags |= AV_CODEC_FLAG_QSCALE;
        mEncoder->global_quality = FF_QP2LAMBDA * 2;
        mEncoder->gop_size = 12;
    }
    // mp4 asks for global headers, so the encoder has to produce its extradata for the stream.
    if (mOutput->oformat->flags & AVFMT_GLOBALHEADER)
        mEncoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (const int status = avcodec_open2(mEncoder.get(), codec, nullptr); status < 0) {
        *error = QStringLiteral("the %1 encoder cannot be opened: %2").arg(QString::fromLatin1(codec->name), ffmpegError(status));
        return false;
    }
    // Ticks per picture, rounded to nearest and at least 1: 25 fps gives 40, 30000/1001 fps gives
    // 33. Used for packets without a duration and by duration().
    mFrameTicks = std::max<int64_t>(1, av_rescale_q(1, av_inv_q(frameRate), kTimeBase));

    mStream = avformat_new_stream(mOutput.get(), nullptr);
    if (!mStream || avcodec_parameters_from_context(mStream->codecpar, mEncoder.get()) < 0) {
        *error = QStringLiteral("the movie stream cannot be made");
        return false;
    }
    // The muxer may change the stream's time base when the header is written, which is why drain
    // rescales every packet.
    mStream->time_base = kTimeBase;
    if (const int status = avio_open(&mOutput->pb, fileName.constData(), AVIO_FLAG_WRITE); status < 0) {
        *error = QStringLiteral("%1 cannot be written: %2").arg(path, ffmpegError(status));
        return false;
    }

    mPicture->format = AV_PIX_FMT_YUV420P;
    mPicture->width = width;
    mPicture->height = height;
    // Allocates the picture's planes at the encoder's size; write converts into them.
    if (av_frame_get_buffer(mPicture.get(), 0) < 0) {
        *error = QStringLiteral("out of memory");
        return false;
    }
    return true;
}

void MovieWriter::setDisplayMatrix(const uint8_t* matrix, size_t size)
{
    // Side data only reaches the file through the header, so it is ignored once the header is
    // written.
    if (mHeaderWritten || !matrix || !size)
        return;
    if (uint8_t* data = av_stream_new_side_data(mStream, AV_PKT_DATA_DISPLAYMATRIX, size))
        std::copy(matrix, matrix + size, data);
}

bool MovieWriter::write(const AVFrame* frame, double seconds, QString* error)
{
    if (mFinished)
        return false;
    // Writing the header on first use leaves room between create and the first picture for
    // setDisplayMatrix.
    if (!mHeaderWritten) {
        if (const int status = avformat_write_header(mOutput.get(), nullptr); status < 0) {
            *error = QStringLiteral("the movie header cannot be written: %1").arg(ffmpegError(status));
            return false;
        }
        mHeaderWritten = true;
    }
    // Two pictures within the same millisecond round to one pts: 0.0101 s and 0.0104 s both give
    // 10, so the second is skipped and still counts as success.
    const int64_t pts = std::llround(seconds * kTimeBase.den);
    if (pts <= mLastPts)
        return true;

    // sws_getCachedContext reuses the context it is given or frees it and returns a new one, so it
    // is released first and the result taken back.
    mScaler.reset(sws_getCachedContext(mScaler.release(), frame->width, frame->height, AVPixelFormat(frame->format),
        mEncoder->width, mEncoder->height, AV_PIX_FMT_YUV420P, SWS_BICUBIC, nullptr, nullptr, nullptr));
    // The encoder may still hold a reference to the last picture, so a writable copy is made
    // before overwriting.
    if (!mScaler || av_frame_make_writable(mPicture.get()) < 0) {
        *error = QStringLiteral("the picture cannot be converted");
        return false;
    }
    if (sws_scale(mScaler.get(), frame->data, frame->linesize, 0, frame->height, mPicture->data, mPicture->linesize) <= 0) {
        *error = QStringLiteral("the picture cannot be converted");
        return false;
    }
    mPicture->pts = pts;
    if (const int status = avcodec_send_frame(mEncoder.get(), mPicture.get()); status < 0) {
        *error = QStringLiteral("the picture cannot be encoded: %1").arg(ffmpegError(status));
        return false;
    }
    // mLastPts and the count move only once the encoder has taken the picture.
    mLastPts = pts;
    ++mFrames;
    return drain(false, error);
}

bool MovieWriter::drain(bool flushing, QString* error)
{
    while (true) {
        // Outside flushing, EAGAIN means the encoder wants more input; when flushing, only EOF
        // ends the loop.
        const int status = avcodec_receive_packet(mEncoder.get(), mPacket.get());
        if (status == AVERROR(EAGAIN) && !flushing)
            return true;
        if (status == AVERROR_EOF)
            return true;
        if (status < 0) {
            *error = QStringLiteral("the encoder failed: %1").arg(ffmpegError(status));
            return false;
        }
        if (mPacket->duration <= 0)
            mPacket->duration = mFrameTicks;
        mPacket->stream_index = mStream->index;
        av_packet_rescale_ts(mPacket.get(), kTimeBase, mStream->time_base);
        // The muxer takes the packet's data and resets it, so the same packet can be reused for
        // the next receive.
        if (const int written = av_interleaved_write_frame(mOutput.get(), mPacket.get()); written < 0) {
            *error = QStringLiteral("the movie cannot be written: %1").arg(ffmpegError(written));
            return false;
        }
    }
}

bool MovieWriter::finish(QString* error)
{
    if (mFinished)
        return true;
    // Marked first, so even a failed finish is not retried and later writes are refused.
    mFinished = true;
    // Without a written picture there is nothing to flush; no trailer is written.
    if (!mHeaderWritten || mFrames == 0) {
        *error = QStringLiteral("no picture was recorded");
        return false;
    }
    // A null frame puts the encoder into draining, after which receive ends with EOF.
    if (const int status = avcodec_send_frame(mEncoder.get(), nullptr); status < 0) {
        *error = QStringLiteral("the encoder cannot be flushed: %1").arg(ffmpegError(status));
        return false;
    }
    if (!drain(true, error))
        return false;
    if (const int status = av_write_trailer(mOutput.get()); status < 0) {
        *error = QStringLiteral("the movie cannot be finished: %1").arg(ffmpegError(status));
        return false;
    }
    // Closing here surfaces write errors; OutputCloser later finds pb null.
    if (const int status = avio_closep(&mOutput->pb); status < 0) {
        *error = QStringLiteral("the movie cannot be closed: %1").arg(ffmpegError(status));
        return false;
    }
    return true;
}

double MovieWriter::duration() const
{
    if (mFrames == 0)
        return 0.0;
    // End of the last picture: pictures at 0, 40 and 80 ms at 25 fps give (80 + 40) / 1000 = 0.12
    // s.
    return double(mLastPts + mFrameTicks) / kTimeBase.den;
}

}
