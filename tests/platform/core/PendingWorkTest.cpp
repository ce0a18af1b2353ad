#include "platform/core/PendingWork.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace {

using platform::PendingWork;

// The automation sleeps until told: the call must come exactly when the last piece of work ends,
// whichever thread ends it, and never while work is left.
TEST(PendingWork, IdleHandlerRunsWhenTheLastPieceEndsOnAnyThread)
{
    std::atomic<int> calls { 0 };
    std::atomic<int> countSeen { -1 };
    PendingWork::setIdleHandler([&] {
        countSeen = PendingWork::count();
        ++calls;
    });
    PendingWork::begin();
    PendingWork::begin();
    PendingWork::end();
    EXPECT_EQ(calls, 0);
    std::thread([] { PendingWork::end(); }).join();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(countSeen, 0);

    PendingWork::setIdleHandler({});
    { PendingWork::Scope scope; }
    EXPECT_EQ(calls, 1);
}

}
