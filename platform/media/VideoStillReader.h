#pragma once

#include <QImage>
#include <QString>
#include <memory>

namespace platform {

// Takes stills of one video file: the picture shown at an exact time, never the nearest key frame.
// Made for times asked in increasing order: the decoder stays open and moves forward (jumping to
// a key frame when the next time lies far ahead), so a series of stills costs one pass over the
// video. Asking for an earlier time than the last one starts a new pass.
class VideoStillReader {
public:
    explicit VideoStillReader(const QString& path);
    ~VideoStillReader();
    VideoStillReader(const VideoStillReader&) = delete;
    VideoStillReader& operator=(const VideoStillReader&) = delete;

    // False when the file cannot be opened or holds no video; every still is then null.
    bool isOpen() const;
    // The frame shown `seconds` after the start of the video (the last frame whose presentation
    // time is at or before it), turned upright, as an RGB32 image. Null when it cannot be taken or
    // when `seconds` lies before the start or past the end.
    QImage stillAt(double seconds);

private:
    struct Decoding;
    std::unique_ptr<Decoding> d;
};

}
