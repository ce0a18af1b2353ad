#include "platform/media/VideoReaderHandOver.h"

#include "platform/core/Files.h"
#include "platform/media/VideoStillReader.h"

#include <mutex>

namespace platform {
namespace {

struct Slot {
    std::mutex mutex;
    QString key;
    quint64 serial = 0;  // the ticket that the slot waits for, when `coming`
    bool coming = false;
    std::unique_ptr<VideoStillReader> reader;
};

Slot& slot()
{
    static Slot shared;
    return shared;
}

}

VideoReaderHandOver::Ticket::Ticket(const QString& path)
    : mKey(files::versionKey(path))
{
    std::unique_ptr<VideoStillReader> replaced;
    Slot& s = slot();
    std::lock_guard lock(s.mutex);
    replaced = std::move(s.reader);
    s.key = mKey;
    mSerial = ++s.serial;
    s.coming = !mKey.isEmpty();
}

VideoReaderHandOver::Ticket::~Ticket()
{
    if (!mDone)
        handOver(nullptr);
}

void VideoReaderHandOver::Ticket::handOver(std::unique_ptr<VideoStillReader> reader)
{
    mDone = true;
    Slot& s = slot();
    std::lock_guard lock(s.mutex);
    if (s.serial != mSerial)
        return;  // a later ticket took the slot: this reader is dropped
    s.coming = false;
    s.reader = !s.key.isEmpty() && reader && reader->isOpen() ? std::move(reader) : nullptr;
}

std::unique_ptr<VideoStillReader> VideoReaderHandOver::take(const QString& path)
{
    const QString key = files::versionKey(path);
    std::unique_ptr<VideoStillReader> taken;
    Slot& s = slot();
    std::unique_lock lock(s.mutex);
    if (s.coming) {
        // Opening the file takes a millisecond where the busy reader may take tens: it is not
        // waited for, and it is dropped when done. One of another file waits for its own taker.
        if (s.key == key) {
            ++s.serial;
            s.coming = false;
            s.key.clear();
        }
        return nullptr;
    }
    if (s.key == key && !key.isEmpty())
        taken = std::move(s.reader);
    // One kept for another file or version: its taker has been by.
    std::unique_ptr<VideoStillReader> stale = std::move(s.reader);
    s.key.clear();
    lock.unlock();
    return taken;
}

}
