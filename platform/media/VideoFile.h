#pragma once

// Inside the media library only: its users never see FFmpeg.

#include "platform/media/FfmpegHandles.h"

#include <QString>
#include <optional>

namespace platform::ffmpeg {

// A video file opened for reading: its container, the video stream that a player would show and
// a decoder for it. Only local files are read; the container may not reach out to other protocols.
class VideoFile {
public:
    // Nothing when the file cannot be opened or holds no video stream that can be decoded.
    static std::optional<VideoFile> open(const QString& path);

    AVFormatContext* format() const { return mFormat.get(); }
    AVStream* stream() const { return mStream; }
    int streamIndex() const { return mStream->index; }
    AVRational timeBase() const { return mStream->time_base; }
    // The first presentation time of the video, in stream units: times are counted from here.
    int64_t startTime() const { return mStartTime; }
    // The length given by the file's header in seconds, or nothing when the header gives none
    // that can be trusted (absent, or only guessed from the bit rate).
    std::optional<double> declaredDuration() const;
    // Reads every packet of the video stream to find the span it covers, in seconds. Leaves the
    // read position at the end.
    double scannedDuration();
    // Clockwise turn in degrees (0, 90, 180 or 270) that shows the pictures upright.
    int rotation() const;
    // A decoder for the video stream, using up to `threads` threads (0: as many as suit the machine).
    CodecPtr openDecoder(int threads) const;

private:
    VideoFile(FormatPtr format, AVStream* stream);

    FormatPtr mFormat;
    AVStream* mStream = nullptr;
    int64_t mStartTime = 0;
};

}
