#pragma once

#include <functional>

namespace platform {

bool isMainThread();
// Queues fn on the main thread's event loop and returns at once.
void runOnMain(std::function<void()> fn);
// Runs fn on the main thread and returns once it has run (at once when already on it).
void runOnMainAndWait(const std::function<void()>& fn);

}
