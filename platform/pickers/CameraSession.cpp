/*
 * Runs a capture device on a worker thread that start() launches. The worker reads packets,
 * decodes the best video stream and paces each picture to wall-clock time. While a recording is
 * wanted it writes pictures into a MovieWriter, and it queues scaled previews to the thread the
 * session lives on. Callers reach the worker only through the fields guarded by mMutex (recording
 * path, limit, stop flag, mStopping) and through atomics, and a recording request is picked up at
 * the next decoded picture. The loop ends when the device fails or ends, or when the destructor
 * sets mStopping and joins.
 */
#include "platform/pickers/CameraSession.h"

#include "platform/core/Log.h"
#include "platform/media/FrameToImage.h"
#include "platform/pickers/MovieWriter.h"

#include <QFile>
#include <QMetaObject>

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;

// Turns an FFmpeg error code into its message for log lines and lost reasons.
QString ffmpegError(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return QString::fromLocal8Bit(text);
}

// Previews are scaled to fit inside this box keeping their aspect ratio: a 640x480 picture scales
// by min(320/640, 360/480) = 0.5 to 320x240.
constexpr QSize kPreviewBounds { 320, 360 };

}

CameraSession::CameraSession(CaptureDevice device, QObject* parent)
    : QObject(parent)
    , mDevice(std::move(device))
{
}

// The flag is set under the mutex before notifying, so a worker inside waitUntil either sees it
// before waiting or is woken; join then waits for run() to finish, which throws away a running
// recording.
CameraSession::~CameraSession()
{
    {
        std::lock_guard lock(mMutex);
        mStopping = true;
    }
    mWake.notify_all();
    if (mWorker.joinable())
        mWorker.join();
}

bool CameraSession::start(QString* error)
{
    // A session that already has a worker is not opened again.
    if (mWorker.joinable())
        return true;
    mInput = mDevice.open(error);
    if (!mInput)
        return false;
    mWorker = std::thread([this] { run(); });
    return true;
}

void CameraSession::startRecording(const QString& path, double maximumSeconds)
{
    std::lock_guard lock(mMutex);
    // A request is ignored while a recording runs or while an earlier path still waits to be
    // picked up by the worker.
    if (mRecording || !mRecordPath.isEmpty())
        return;
    mRecordPath = path;
    mMaximumSeconds = maximumSeconds;
    mStopRecording = false;
    mRecording = true;
}

void CameraSession::stopRecording()
{
    std::lock_guard lock(mMutex);
    mStopRecording = true;
}

bool CameraSession::waitUntil(Clock::time_point when)
{
    std::unique_lock lock(mMutex);
    // wait_until with a predicate returns the predicate, so this yields true when the time came
    // without a stop and false as soon as mStopping is set.
    return !mWake.wait_until(lock, when, [this] { return mStopping; });
}

void CameraSession::deliverPreview(QImage picture, double recordedSeconds)
{
    // exchange sets the flag and returns its old value, so a picture is dropped while the previous
    // one has not been shown yet; at most one preview is ever queued.
    if (mPreviewWaiting.exchange(true))
        return;
    // The lambda is queued to the thread that owns this object; clearing the flag there, before
    // emitting, lets the worker send the next picture.
    QMetaObject::invokeMethod(this, [this, picture = std::move(picture), recordedSeconds] {
        mPreviewWaiting = false;
        emit previewFrame(picture, recordedSeconds);
    }, Qt::QueuedConnection);
}

void CameraSession::run()
{
    AVFormatContext* input = mInput.get();
    const int streamIndex = av_find_best_stream(input, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (streamIndex < 0) {
        mLost = true;
        emit deviceLost(QStringLiteral("%1 gives no picture").arg(mDevice.describe()));
        return;
    }
    AVStream* stream = input->streams[streamIndex];
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    ffmpeg::CodecPtr decoder(codec ? avcodec_alloc_context3(codec) : nullptr);
    ffmpeg::PacketPtr packet(av_packet_alloc());
    ffmpeg::FramePtr frame(av_frame_alloc());
    QString lostReason;
    // Any failure here leaves lostReason set, so the reading loop never runs and the session ends
    // as a lost device.
    if (!decoder || !packet || !frame || avcodec_parameters_to_context(decoder.get(), stream->codecpar) < 0
        || avcodec_open2(decoder.get(), codec, nullptr) < 0)
        lostReason = QStringLiteral("the pictures of %1 cannot be decoded").arg(mDevice.describe());

    // Falls back to r_frame_rate when the stream reports no average rate.
    AVRational frameRate = stream->avg_frame_rate.num > 0 ? stream->avg_frame_rate : stream->r_frame_rate;
    ffmpeg::FrameToImage toImage;
    std::unique_ptr<MovieWriter> writer;
    QString writerPath;
    double recordStart = 0.0;
    double maximumSeconds = 0.0;
    bool haveClock = false;
    double firstSeconds = 0.0;
    Clock::time_point wallStart;

    // Closes the movie being written and reports it; `keep` false throws it away.
    auto endRecording = [&](bool keep) {
        // This message stands when there is no writer, such as a stop asked before the first
        // picture.
        QString error = QStringLiteral("no picture was recorded");
        const bool finished = writer && writer->finish(&error);
        const double seconds = writer ? writer->duration() : 0.0;
        writer.reset();
        if (!keep || !finished) {
            QFile::remove(writerPath);
            if (keep)
                logLine(QStringLiteral("Camera: the recording is lost: %1").arg(logExcerpt(error)));
        }
        const QString path = keep && finished ? writerPath : QString();
        {
            std::lock_guard lock(mMutex);
            mRecordPath.clear();
            mStopRecording = false;
        }
        mRecording = false;
        writerPath.clear();
        // Only kept recordings send a signal; one that could not be finished reports an empty
        // path, zero seconds and the error.
        if (keep)
            emit recordingFinished(path, path.isEmpty() ? 0.0 : seconds, error);
    };

    auto handleFrame = [&](AVFrame* picture) {
        const int64_t timestamp = picture->best_effort_timestamp;
        const double seconds = timestamp == AV_NOPTS_VALUE
            ? std::chrono::duration<double>(Clock::now().time_since_epoch()).count()
            : double(timestamp) * av_q2d(stream->time_base);
        if (!haveClock) {
            haveClock = true;
            firstSeconds = seconds;
            wallStart = Clock::now();
        }
        // Never run ahead of the clock: a synthetic source would otherwise race.
        const auto due = wallStart + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds - firstSeconds));
        // Pictures due more than 2 seconds ahead are not waited for; a stop during the wait
        // returns false so the caller stops draining the decoder. Example: first picture at 10.00
        // s, this one at 10.04 s, so it is due 40 ms after wallStart.
        if (due > Clock::now() && due - Clock::now() < std::chrono::seconds(2) && !waitUntil(due))
            return false;

        QString requestedPath;
        bool stopAsked = false;
        {
            std::lock_guard lock(mMutex);
            requestedPath = mRecordPath;
            stopAsked = mStopRecording;
            maximumSeconds = mMaximumSeconds;
        }
        // A movie starts at the first picture after a request; that picture's size sets the
        // movie's size and its time becomes zero.
        if (!writer && !requestedPath.isEmpty() && writerPath.isEmpty()) {
            QString error;
            writerPath = requestedPath;
            writer = MovieWriter::create(writerPath, picture->width, picture->height, frameRate, &error);
            recordStart = seconds;
            if (!writer) {
                logLine(QStringLiteral("Camera: cannot record into %1: %2").arg(writerPath, logExcerpt(error)));
                // A movie that cannot be created ends the request at once, reporting an empty
                // path.
                endRecording(true);
            }
        }
        double recorded = 0.0;
        if (writer) {
            recorded = seconds - recordStart;
            // The limit is checked before writing, so the picture that reaches it is not written:
            // with recordStart 3.0 and a 10 s limit, the picture at 13.0 s ends the recording.
            if (stopAsked || recorded >= maximumSeconds) {
                endRecording(true);
                recorded = 0.0;
            } else {
                QString error;
                if (!writer->write(picture, recorded, &error)) {
                    logLine(QStringLiteral("Camera: recording stopped: %1").arg(logExcerpt(error)));
                    endRecording(true);
                }
            }
        }
        // Skipping conversion while a preview is waiting saves work for pictures that would be
        // dropped anyway.
        if (!mPreviewWaiting) {
            const QImage image = toImage.convert(picture, 0);
            if (!image.isNull())
                deliverPreview(image.scaled(kPreviewBounds, Qt::KeepAspectRatio, Qt::FastTransformation), recorded);
        }
        return true;
    };

    while (lostReason.isEmpty()) {
        {
            std::lock_guard lock(mMutex);
            if (mStopping)
                break;
        }
        const int status = av_read_frame(input, packet.get());
        if (status == AVERROR(EAGAIN)) {
            if (!waitUntil(Clock::now() + std::chrono::milliseconds(5)))
                break;
            continue;
        }
        if (status < 0) {
            lostReason = status == AVERROR_EOF ? QStringLiteral("%1 gives no more pictures").arg(mDevice.describe())
                                               : QStringLiteral("%1 stopped: %2").arg(mDevice.describe(), ffmpegError(status));
            break;
        }
        // Packets of other streams, and packets the decoder refuses, are dropped.
        if (packet->stream_index == streamIndex && avcodec_send_packet(decoder.get(), packet.get()) >= 0) {
            bool keepGoing = true;
            while (keepGoing && avcodec_receive_frame(decoder.get(), frame.get()) >= 0) {
                keepGoing = handleFrame(frame.get());
                av_frame_unref(frame.get());
            }
        }
        av_packet_unref(packet.get());
        // A stop asked while no picture arrives still ends the recording.
        bool stopAsked = false;
        {
            std::lock_guard lock(mMutex);
            stopAsked = mStopRecording;
        }
        // mRecording is true without a writer when a stop comes before any picture; endRecording
        // then reports an empty path with "no picture was recorded".
        if (stopAsked && mRecording)
            endRecording(true);
    }

    bool stopping = false;
    {
        std::lock_guard lock(mMutex);
        stopping = mStopping;
    }
    // A stop asked by the destructor throws the recording away; a lost device still reports what
    // was recorded.
    if (writer || mRecording)
        endRecording(!stopping);
    mInput.reset();
    // deviceLost is sent only when the loop ended without a stop being asked.
    if (!stopping) {
        mLost = true;
        logLine(QStringLiteral("Camera: %1").arg(logExcerpt(lostReason)));
        emit deviceLost(lostReason);
    }
}

}
