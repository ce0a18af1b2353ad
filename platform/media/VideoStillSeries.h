#pragma once

#include <QImage>
#include <QList>
#include <QSize>
#include <QString>
#include <functional>
#include <memory>

namespace platform {

// Exact stills of one video at a list of times, decoded side by side: the times fall into spans
// that each start at a key frame, and a few workers, each with a single-thread decoder that it
// keeps from span to span, decode them. The stills are handed out in the order of the times; a
// worker stops at its span's last still and stays a bounded number of stills ahead of the caller.
class VideoStillSeries {
public:
    // Work done on each still on the worker that decoded it (such as making it small) before it is
    // handed out; it must be safe to run on several threads at once.
    using Prepare = std::function<QImage(const QImage& still)>;

    // With a `smallestSide`, stills larger than that on their shorter side come scaled down to it
    // by the conversion from the decoder's pictures.
    VideoStillSeries(const QString& path, QList<double> seconds, Prepare prepare = {}, int smallestSide = 0);
    ~VideoStillSeries();
    VideoStillSeries(const VideoStillSeries&) = delete;
    VideoStillSeries& operator=(const VideoStillSeries&) = delete;

    // How many workers decode at once for a video with this many spans and pictures of this size,
    // on this machine.
    static int workerCount(int spans, QSize pictureSize);

    int spanCount() const;
    // Waits for the still at the index-th time and hands it over, as VideoStillReader::stillAt
    // gives it, prepared (null when it cannot be taken). Each index is taken once, in any order.
    QImage take(int index);

private:
    struct Shared;
    std::shared_ptr<Shared> d;
};

}
