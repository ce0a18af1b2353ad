/*
 * Decodes movie stills for the review screen on the thread pool. State is shared between the owner
 * and the pool task, so the task can outlive the owner. `request` keeps only the latest time and
 * starts a task only when none is running. The task loops over the latest time, decodes outside
 * the lock and posts each still to the main thread. Closing, through the destructor or `handOver`,
 * drops waiting times and the pending scope. The reader is released either at once or when the
 * running task's loop ends, whichever side sees the task stopped.
 */
#include "platform/pickers/ReviewStills.h"

#include "platform/core/MainThread.h"
#include "platform/core/PendingWork.h"
#include "platform/media/VideoReaderHandOver.h"
#include "platform/media/VideoStillReader.h"

#include <QThreadPool>
#include <mutex>
#include <optional>

namespace platform {

struct ReviewStills::State {
    QString path;
    int smallestSide = 0;
    Shown shown;

    std::mutex mutex;
    std::optional<double> wanted;
    std::shared_ptr<PendingWork::Scope> pending;  // from a request until its still is shown
    bool running = false;
    bool closed = false;
    std::unique_ptr<VideoReaderHandOver::Ticket> ticket;
    std::unique_ptr<VideoStillReader> reader;  // used by the running task only

    void run(const std::shared_ptr<State>& self);
    void finish(std::unique_lock<std::mutex>& lock);
    void close(bool handOver);
};

// `dropped` is declared before the lock, so the scope ends after the mutex is released. A second
// close does nothing. While a task runs, that task calls `finish` on its way out.
void ReviewStills::State::close(bool handOver)
{
    std::shared_ptr<PendingWork::Scope> dropped;  // ended once the lock is let go
    std::unique_lock lock(mutex);
    if (closed)
        return;
    closed = true;
    wanted.reset();
    dropped = std::move(pending);
    if (handOver)
        ticket = std::make_unique<VideoReaderHandOver::Ticket>(path);
    if (!running)
        finish(lock);
}

// Requests that come in while a still decodes overwrite `wanted`. For example, 1.0, then 2.0 and
// 3.0 during the decoding of 1.0, decodes 1.0 and then 3.0 only. The reader is made lazily, on the
// worker, for the first still.
void ReviewStills::State::run(const std::shared_ptr<State>& self)
{
    std::unique_lock lock(mutex);
    while (wanted) {
        const double seconds = *wanted;
        wanted.reset();
        // This still carries the scope that covered its request, and a later request makes a new
        // one.
        std::shared_ptr<PendingWork::Scope> shownPending = std::move(pending);
        lock.unlock();
        if (!reader)
            // One still at a time, shown small: one decoding thread, converted small.
            reader = std::make_unique<VideoStillReader>(path, VideoStillReader::Options { 1, false, smallestSide });
        QImage still = reader->stillAt(seconds);
        // `closed` changes on the main thread only, so it is read there without the lock.
        runOnMain([self, seconds, still = std::move(still), shownPending = std::move(shownPending)] {
            if (!self->closed)
                self->shown(seconds, still);
        });
        lock.lock();
    }
    // `running` and `closed` are read under the same lock that `close` takes, so exactly one side
    // calls `finish`.
    running = false;
    if (closed)
        finish(lock);
}

// Reader and ticket are taken under the lock, and the hand-over happens after it is released. With
// no ticket, as after destruction, the reader is simply destroyed when `done` goes out of scope.
// The caller's lock is left unlocked.
void ReviewStills::State::finish(std::unique_lock<std::mutex>& lock)
{
    std::unique_ptr<VideoStillReader> done = std::move(reader);
    std::unique_ptr<VideoReaderHandOver::Ticket> handing = std::move(ticket);
    lock.unlock();
    if (handing)
        handing->handOver(std::move(done));
}

ReviewStills::ReviewStills(const QString& path, int smallestSide, Shown shown)
    : d(std::make_shared<State>())
{
    d->path = path;
    d->smallestSide = smallestSide;
    d->shown = std::move(shown);
}

// A running task keeps the state alive through its own reference and releases the reader when it
// ends.
ReviewStills::~ReviewStills()
{
    d->close(false);
}

// Ignored once closed. One pending scope covers all requests that were merged before a still is
// shown.
void ReviewStills::request(double seconds)
{
    std::lock_guard lock(d->mutex);
    if (d->closed)
        return;
    d->wanted = seconds;
    if (!d->pending)
        d->pending = std::make_shared<PendingWork::Scope>();
    if (d->running)
        return;
    d->running = true;
    // The task holds its own reference to the state.
    QThreadPool::globalInstance()->start([self = d] { self->run(self); });
}

void ReviewStills::handOver()
{
    d->close(true);
}

}
