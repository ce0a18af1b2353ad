#include "platform/net/HttpRequest.h"
#include "platform/net/StopTransfers.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/TempHome.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <gtest/gtest.h>

using platform::HttpRequest;

namespace {

// Runs main-thread work until `done` holds; the bound only keeps a broken test from hanging, and
// lies well inside the request's own limits.
bool pumpUntil(const std::function<bool()>& done)
{
    const QDeadlineTimer deadline(30000);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

// Stopping is for the program's exit and cannot be undone: this test has a process of its own.
TEST(StopTransfers, EndsARunningRequestThroughItsFailureAndRefusesLaterOnes)
{
    testsupport::TempHome home;
    testsupport::LoopbackServer server;
    ASSERT_TRUE(server.isRunning());

    auto trickling = HttpRequest::requestWithURL(server.url("/trickle?rate=2&seconds=40"));
    int failed = 0;
    trickling->setFailedBlock([&](HttpRequest&) { ++failed; });
    trickling->startAsynchronous();
    ASSERT_TRUE(pumpUntil([] { return platform::runningTransfers() == 1; }));

    platform::stopAllTransfers();
    ASSERT_TRUE(pumpUntil([&] { return failed == 1; }));
    EXPECT_EQ(platform::runningTransfers(), 0);
    ASSERT_TRUE(trickling->error().has_value());
    EXPECT_TRUE(trickling->error()->contains("quitting")) << trickling->error()->toStdString();

    auto later = HttpRequest::requestWithURL(server.url("/empty"));
    later->startSynchronous();
    ASSERT_TRUE(later->error().has_value());
    EXPECT_TRUE(later->error()->contains("quitting"));
}

}
