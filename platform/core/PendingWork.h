#pragma once

#include <atomic>
#include <functional>

namespace platform {

// Counts work in flight that the program has not finished yet: queued main-thread work, shown
// overlays, running presentations, HTTP requests, album writes. The automation waits for zero.
class PendingWork {
public:
    static void begin() { counter()++; }
    static void end()
    {
        if (--counter() == 0)
            becameIdle();
    }
    static int count() { return counter().load(); }

    // Called each time the count comes back to zero, on the thread that ended the last piece of
    // work; an empty function stops the calls.
    static void setIdleHandler(std::function<void()> handler);

    class Scope {
    public:
        Scope() { begin(); }
        ~Scope() { end(); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
    };

private:
    static std::atomic<int>& counter();
    static void becameIdle();
};

}
