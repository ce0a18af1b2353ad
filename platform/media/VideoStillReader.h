#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>

namespace platform {

// Takes stills of one video file: the picture shown at an exact time, never the nearest key frame.
// Made for times asked in increasing order: the decoder stays open and moves forward (jumping to
// a key frame when the next time lies far ahead), so a series of stills costs one pass over the
// video. Asking for an earlier time than the last one starts a new pass.
class VideoStillReader {
public:
    struct Options {
        // Decoder threads; 0 lets the reader choose for the machine.
        int decoderThreads = 0;
        // Whether to decode toward the next expected still on a thread of its own while the
        // caller uses the last one.
        bool decodeAhead = true;
        // When above 0, stills larger than this on their shorter side are scaled down to it while
        // they are converted.
        int smallestSide = 0;
    };

    explicit VideoStillReader(const QString& path);
    VideoStillReader(const QString& path, Options options);
    ~VideoStillReader();
    VideoStillReader(const VideoStillReader&) = delete;
    VideoStillReader& operator=(const VideoStillReader&) = delete;

    Options options() const;
    // Changes the size that later stills are converted to (see Options::smallestSide).
    void setSmallestSide(int smallestSide);

    // False when the file cannot be opened or holds no video; every still is then null.
    bool isOpen() const;
    // The size of the pictures as stored (before any turn), or an empty size when not open.
    QSize storedSize() const;
    // The frame shown `seconds` after the start of the video (the last frame whose presentation
    // time is at or before it), turned upright, as an RGB32 image. Null when it cannot be taken or
    // when `seconds` lies before the start or past the end.
    QImage stillAt(double seconds);
    // Where a reader would begin decoding to reach `seconds` from afar: the key frame it jumps to,
    // in stream units (ordered like the times). Stills with the same seek point form one span
    // that one pass decodes. Nothing when the file is not open.
    std::optional<int64_t> seekPointFor(double seconds) const;

private:
    struct Decoding;
    std::unique_ptr<Decoding> d;
};

}
