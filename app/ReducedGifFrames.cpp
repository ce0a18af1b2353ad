#include "ReducedGifFrames.h"

#include "platform/core/Files.h"

#include <algorithm>

namespace magick {
namespace {

// Each reduction in flight holds its own 128 MB table: four keep the peak within five times that
// of ImageMagick's own convert tool, and beyond four the writing of the GIF, which stays on one
// thread, sets the pace anyway.
constexpr int kMostReductionsAtOnce = 4;

}

int ReducedGifFrames::workerCount(int frames)
{
    const int cores = int(std::max(1u, std::thread::hardware_concurrency()));
    return std::clamp(std::min(cores, kMostReductionsAtOnce), 1, std::max(frames, 1));
}

ReducedGifFrames::ReducedGifFrames(QStringList paths, size_t delay)
    : mPaths(std::move(paths))
    , mDelay(delay)
    , mFrames(size_t(mPaths.size()))
{
    const int workers = workerCount(int(mPaths.size()));
    for (int i = 0; i < workers && !mPaths.isEmpty(); ++i) {
        try {
            mWorkers.emplace_back([this] { work(); });
        } catch (const std::system_error&) {
            break;  // the frames not yet taken are made by take() itself
        }
    }
}

ReducedGifFrames::~ReducedGifFrames()
{
    {
        std::lock_guard lock(mMutex);
        mStopping = true;
    }
    for (std::thread& worker : mWorkers)
        worker.join();
}

void ReducedGifFrames::work()
{
    while (true) {
        int index;
        {
            std::lock_guard lock(mMutex);
            if (mStopping || mNext >= mPaths.size())
                return;
            index = mNext++;
        }
        auto frame = std::make_unique<Frame>(prepare(mPaths.at(index)));
        {
            std::lock_guard lock(mMutex);
            mFrames[size_t(index)] = std::move(frame);
        }
        mReady.notify_all();
    }
}

ReducedGifFrames::Frame ReducedGifFrames::take(int index)
{
    std::unique_lock lock(mMutex);
    if (mWorkers.empty() && index >= mNext) {
        // No worker could be started: make the frame here.
        mNext = index + 1;
        lock.unlock();
        return prepare(mPaths.at(index));
    }
    mReady.wait(lock, [&] { return mFrames[size_t(index)] != nullptr; });
    Frame frame = std::move(*mFrames[size_t(index)]);
    mFrames[size_t(index)].reset();
    return frame;
}

ReducedGifFrames::Frame ReducedGifFrames::prepare(const QString& path) const
{
    Frame frame;
    const auto bytes = platform::files::readAll(path);
    if (!bytes || bytes->isEmpty())
        return frame;
    WandPtr wand(NewMagickWand());
    if (!wand || MagickReadImageBlob(wand.get(), bytes->constData(), size_t(bytes->size())) == MagickFalse) {
        frame.outcome = Outcome::Unreadable;
        return frame;
    }
    // The GIF writer reduces an opaque sRGB frame of more than 256 colours with exactly this call;
    // done here, it finds nothing left to do. Any other frame, or one whose reduction fails here, is
    // left for the writer to reduce.
    const bool adjusted = MagickSetImageDelay(wand.get(), mDelay) != MagickFalse;
    if (adjusted && MagickGetImageAlphaChannel(wand.get()) == MagickFalse
        && MagickGetImageColorspace(wand.get()) == sRGBColorspace)
        (void)MagickSetImageType(wand.get(), PaletteType);
    frame.outcome = adjusted ? Outcome::Ready : Outcome::NotAdjusted;
    if (adjusted)
        frame.wand = std::move(wand);
    return frame;
}

}
