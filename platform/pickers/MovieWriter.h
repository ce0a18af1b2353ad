#pragma once

#include "platform/media/FfmpegHandles.h"

#include <QString>
#include <memory>

namespace platform {

// Writes decoded pictures into a new .mp4 movie (H.264 by libx264 when FFmpeg has it, else
// MPEG-4 part 2), video only, with the given time of each picture.
class MovieWriter {
public:
    MovieWriter() = default;  // unusable until create() has opened it
    ~MovieWriter();
    MovieWriter(const MovieWriter&) = delete;
    MovieWriter& operator=(const MovieWriter&) = delete;

    // A writer for pictures of `width` x `height` (odd sides lose their last row or column) at a
    // nominal `frameRate`; null and a sentence in `error` when the file or encoder cannot be set up.
    static std::unique_ptr<MovieWriter> create(const QString& path, int width, int height, AVRational frameRate,
        QString* error);

    // Turns the movie's pictures by a display matrix (as found on the source's stream).
    void setDisplayMatrix(const uint8_t* matrix, size_t size);
    // Adds `frame`, any pixel format and size, shown `seconds` after the start. Pictures must come
    // in increasing time; one at or before the previous one is skipped.
    bool write(const AVFrame* frame, double seconds, QString* error);
    // Writes what the encoder still holds and closes the file.
    bool finish(QString* error);

    int framesWritten() const { return mFrames; }
    // Time of the end of the last picture written.
    double duration() const;

private:
    bool open(const QString& path, int width, int height, AVRational frameRate, QString* error);
    bool drain(bool flushing, QString* error);

    struct OutputCloser {
        void operator()(AVFormatContext* context) const;
    };
    std::unique_ptr<AVFormatContext, OutputCloser> mOutput;
    ffmpeg::CodecPtr mEncoder;
    ffmpeg::ScalerPtr mScaler;
    ffmpeg::FramePtr mPicture;
    ffmpeg::PacketPtr mPacket;
    AVStream* mStream { nullptr };
    bool mHeaderWritten { false };
    bool mFinished { false };
    int64_t mLastPts { -1 };
    int64_t mFrameTicks { 40 };
    int mFrames { 0 };
};

}
