/*
 * Holds the process-wide pending counter and idle handler as function-local statics, so both exist
 * from first use, whatever the order of static initialisation.
 */
#include "platform/core/PendingWork.h"

#include <mutex>

namespace platform {
namespace {

struct IdleHandler {
    std::mutex mutex;
    std::function<void()> handler;
};

IdleHandler& idleHandler()
{
    static IdleHandler value;
    return value;
}

}

std::atomic<int>& PendingWork::counter()
{
    static std::atomic<int> value { 0 };
    return value;
}

void PendingWork::setIdleHandler(std::function<void()> handler)
{
    IdleHandler& idle = idleHandler();
    std::lock_guard lock(idle.mutex);
    idle.handler = std::move(handler);
}

void PendingWork::becameIdle()
{
    IdleHandler& idle = idleHandler();
    std::lock_guard lock(idle.mutex);
    // The handler runs under the mutex, so a setIdleHandler from another thread waits until a
    // running call returns.
    if (idle.handler)
        idle.handler();
}

}
