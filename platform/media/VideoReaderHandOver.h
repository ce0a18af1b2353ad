#pragma once

#include <QString>
#include <memory>

namespace platform {

class VideoStillReader;

// A still reader that has opened a video file and decoded its first pictures, passed from one user
// of a version of the file to the next: the review screen's reader goes to the extraction that
// follows, which then neither opens the file nor decodes its first frame again. One reader is kept
// at most; whatever takes a reader drops one kept for another file.
class VideoReaderHandOver {
public:
    // Announces a reader of `path` that is still busy; it is handed over when done, unless a taker
    // of that file came by meanwhile (and opened the file itself).
    class Ticket {
    public:
        explicit Ticket(const QString& path);
        ~Ticket();
        Ticket(const Ticket&) = delete;
        Ticket& operator=(const Ticket&) = delete;
        void handOver(std::unique_ptr<VideoStillReader> reader);

    private:
        QString mKey;
        quint64 mSerial = 0;
        bool mDone = false;
    };

    // The reader handed over for this version of the file; null when there is none or it is still
    // busy. Never waits.
    static std::unique_ptr<VideoStillReader> take(const QString& path);
};

}
