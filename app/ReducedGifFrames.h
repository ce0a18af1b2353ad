#pragma once

#include "MagickHandles.h"

#include <QString>
#include <QStringList>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace magick {

// Reads frame files into wands of their own, gives each the delay and reduces it to the palette
// that the GIF writer would choose for it, on a few worker threads side by side; the frames are
// taken back in file order. The writer then finds each frame already reduced, so the GIF's bytes
// are those of reducing every frame as it is written.
class ReducedGifFrames {
public:
    enum class Outcome { Ready, Missing, Unreadable, NotAdjusted };
    struct Frame {
        Outcome outcome = Outcome::Missing;
        WandPtr wand;  // set when Ready
    };

    // How many reductions run at once on this machine: each holds a table of 128 MB.
    static int workerCount(int frames);

    ReducedGifFrames(QStringList paths, size_t delay);
    ~ReducedGifFrames();
    ReducedGifFrames(const ReducedGifFrames&) = delete;
    ReducedGifFrames& operator=(const ReducedGifFrames&) = delete;

    // Waits for frame `index` and hands it over; each index is taken once.
    Frame take(int index);

private:
    void work();
    Frame prepare(const QString& path) const;

    const QStringList mPaths;
    const size_t mDelay;
    std::mutex mMutex;
    std::condition_variable mReady;
    std::vector<std::unique_ptr<Frame>> mFrames;
    int mNext = 0;
    bool mStopping = false;
    std::vector<std::thread> mWorkers;
};

}
