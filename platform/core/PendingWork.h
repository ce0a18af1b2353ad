#pragma once

#include <atomic>

namespace platform {

// Counts work in flight that the program has not finished yet: queued main-thread work, shown
// overlays, running presentations, HTTP requests, album writes. The automation waits for zero.
class PendingWork {
public:
    static void begin() { counter()++; }
    static void end() { counter()--; }
    static int count() { return counter().load(); }

    class Scope {
    public:
        Scope() { begin(); }
        ~Scope() { end(); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
    };

private:
    static std::atomic<int>& counter();
};

}
