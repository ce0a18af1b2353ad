/*
 * Copies a span of a movie by decoding its pictures and writing the chosen ones into a
 * MovieWriter, timed from the start of the span. The last picture at or before the start is held
 * back and written at time zero once a later picture arrives. Pictures after it keep their
 * distance from the start, and the first picture at or past the end stops the copy. On any failure
 * the partly written destination is deleted.
 */
#include "platform/pickers/ClipTrimmer.h"

#include "platform/media/VideoFile.h"
#include "platform/pickers/MovieWriter.h"

#include <QFile>

namespace platform {

bool trimMovie(const QString& source, double startSeconds, double endSeconds, const QString& destination,
    QString* error)
{
    std::optional<ffmpeg::VideoFile> video = ffmpeg::VideoFile::open(source);
    if (!video) {
        *error = QStringLiteral("%1 cannot be opened as a movie").arg(source);
        return false;
    }
    ffmpeg::CodecPtr decoder = video->openDecoder(0);
    ffmpeg::PacketPtr packet(av_packet_alloc());
    ffmpeg::FramePtr frame(av_frame_alloc());
    ffmpeg::FramePtr held(av_frame_alloc());
    if (!decoder || !packet || !frame || !held) {
        *error = QStringLiteral("%1 cannot be decoded").arg(source);
        return false;
    }
    AVStream* stream = video->stream();
    const AVRational rate = stream->avg_frame_rate.num > 0 ? stream->avg_frame_rate : stream->r_frame_rate;
    std::unique_ptr<MovieWriter> writer = MovieWriter::create(destination, stream->codecpar->width,
        stream->codecpar->height, rate, error);
    if (!writer)
        return false;
    size_t matrixSize = 0;
    // Copying the display matrix keeps the copy shown the same way round as the source.
    if (const uint8_t* matrix = av_stream_get_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, &matrixSize))
        writer->setDisplayMatrix(matrix, matrixSize);

    bool haveHeld = false;
    bool done = false;
    bool failed = false;
    // The last picture at or before the start waits in `held` until the next one shows it is the one.
    auto take = [&](AVFrame* picture) {
        const int64_t timestamp = picture->best_effort_timestamp;
        if (timestamp == AV_NOPTS_VALUE)
            return;
        // Times are taken relative to the movie's start time.
        const double seconds = double(timestamp - video->startTime()) * av_q2d(video->timeBase());
        // Example: with start 2.0, pictures at 1.9 and 2.0 each replace the held one; at 2.1 the
        // 2.0 picture is written at 0.0 and the 2.1 one at 0.1.
        if (seconds <= startSeconds) {
            av_frame_unref(held.get());
            haveHeld = av_frame_ref(held.get(), picture) >= 0;
            return;
        }
        if (haveHeld) {
            failed = !writer->write(held.get(), 0.0, error);
            haveHeld = false;
            av_frame_unref(held.get());
        }
        // The picture that reaches the end is not written, though a held picture before it already
        // was.
        if (seconds >= endSeconds) {
            done = true;
            return;
        }
        if (!failed)
            failed = !writer->write(picture, seconds - startSeconds, error);
    };

    while (!done && !failed && av_read_frame(video->format(), packet.get()) >= 0) {
        if (packet->stream_index == video->streamIndex() && avcodec_send_packet(decoder.get(), packet.get()) >= 0) {
            while (!done && !failed && avcodec_receive_frame(decoder.get(), frame.get()) >= 0) {
                take(frame.get());
                av_frame_unref(frame.get());
            }
        }
        av_packet_unref(packet.get());
    }
    // Sending a null packet drains the pictures still inside the decoder.
    if (!done && !failed && avcodec_send_packet(decoder.get(), nullptr) >= 0) {
        while (!done && !failed && avcodec_receive_frame(decoder.get(), frame.get()) >= 0) {
            take(frame.get());
            av_frame_unref(frame.get());
        }
    }
    // Reached when every picture lies at or before the start: the last one alone makes the movie.
    if (haveHeld && !failed)
        failed = !writer->write(held.get(), 0.0, error);
    // A movie that cannot be finished is deleted like one that failed while writing.
    if (failed || !writer->finish(error)) {
        QFile::remove(destination);
        return false;
    }
    return true;
}

}
