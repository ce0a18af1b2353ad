#pragma once

namespace platform {

// For the program's exit: ends every running HTTP or mail transfer at once, each through its
// ordinary failure, and refuses every later one, so that no exchange with the outside holds the
// exit up. Callable from any thread.
void stopAllTransfers();
// How many transfers are still running.
int runningTransfers();

}
