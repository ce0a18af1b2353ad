#pragma once

#include <QImage>
#include <QString>
#include <functional>
#include <memory>

namespace platform {

// Stills of the movie under review, decoded away from the main thread so that the screen never
// waits: a time asked replaces any asked before that has not started, and each still reaches
// `shown` on the main thread, never after the review is over (handed over or destroyed). Until a
// still is shown the work counts as pending.
class ReviewStills {
public:
    using Shown = std::function<void(double seconds, const QImage& still)>;

    ReviewStills(const QString& path, int smallestSide, Shown shown);
    // The reader goes once the still in hand is decoded.
    ~ReviewStills();
    ReviewStills(const ReviewStills&) = delete;
    ReviewStills& operator=(const ReviewStills&) = delete;

    void request(double seconds);
    // The review is over and the movie is read next as it is: stills not started are dropped, and
    // once the still in hand is decoded the reader (the file open, its first frame decoded) is
    // handed to the next reader of the file.
    void handOver();

private:
    struct State;
    std::shared_ptr<State> d;
};

}
