/*
 * Tests the switch that shows or hides the main screen's two award buttons. On loading, the main
 * screen fetches the text at the settings' awardSwitchURL. Each case writes that address, rebuilds
 * the main screen, waits for its pending work and then checks both buttons. The loopback server's
 * paths choose the body, status or gzip size of each answer.
 */
#include "MainScreenFixture.h"

#include "platform/core/AppHome.h"
#include "platform/core/PendingWork.h"
#include "platform/ui/Button.h"
#include "tests/support/LoopbackServer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QTcpServer>

namespace {

struct SwitchCase {
    const char* name;
    QString pathAndQuery;
    bool shown;
};

class AwardSwitchTest : public MainScreenTest {
protected:
    void loadAndWaitForTheSwitch()
    {
        load();
        // Polls in 20 ms slices for up to 20 seconds until the switch request's pending work is
        // done.
        QDeadlineTimer deadline(20000);
        while (platform::PendingWork::count() > 0 && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        ASSERT_EQ(platform::PendingWork::count(), 0);
    }
    void expectAwardShown(bool shown)
    {
        EXPECT_EQ(button("mGIFAwardSubmitButton")->isHidden(), !shown);
        EXPECT_EQ(button("mGIFAwardInfoButton")->isHidden(), !shown);
    }
    // Each case: a fresh main screen whose switch lies at the case's address on `server`.
    template <size_t N>
    void expectCases(const testsupport::LoopbackServer& server, const SwitchCase (&cases)[N])
    {
        for (const SwitchCase& c : cases) {
            SCOPED_TRACE(c.name);
            // The settings are written before the screen is rebuilt, so the new screen reads this
            // case's address.
            home.setSettings(QStringLiteral(R"({"awardSwitchURL": "%1"})").arg(server.url(c.pathAndQuery).toString()).toUtf8());
            // Dropping the controller makes load build a fresh main screen for each case.
            controller.reset();
            loadAndWaitForTheSwitch();
            expectAwardShown(c.shown);
        }
    }
};

// Only a case-sensitive "OK" anywhere in the body shows the buttons, even on a 500 answer. Lower
// or mixed case, an empty body or a 404 without it keep them hidden.
TEST_F(AwardSwitchTest, OnlyTheTextDecides)
{
    testsupport::LoopbackServer server;
    ASSERT_TRUE(server.isRunning());
    const SwitchCase cases[] = {
        { "exactly OK", "/respond?body=OK", true },
        { "OK inside a sentence", "/respond?body=award%20is%20OKAY%20now", true },
        { "error page with OK", "/respond?status=500&body=NOT%20OK", true },
        { "lower case", "/respond?body=ok", false },
        { "mixed case", "/respond?body=Ok", false },
        { "empty body", "/respond?body=", false },
        { "error page without it", "/respond?status=404&body=not%20found", false },
    };
    expectCases(server, cases);
}

TEST_F(AwardSwitchTest, HugeSwitchAnswerIsRefusedAndLongTextIsLoggedOnlyInPart)
{
    testsupport::LoopbackServer server;
    ASSERT_TRUE(server.isRunning());
    const QString longText = QString(20000, QLatin1Char('x')) + QStringLiteral("OK");
    // A gigabyte after decompression is refused even though it is tiny on the wire.
    const SwitchCase cases[] = {
        { "a gigabyte from a megabyte of gzip", QStringLiteral("/gzip-bomb?bytes=%1").arg(qint64(1) << 30), false },
        { "OK at the end of a long text", "/respond?body=" + longText, true },
    };
    expectCases(server, cases);
    QFile log(platform::AppHome::logsPath() + "/tavik.log");
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray logged = log.readAll();
    // The 20002-character answer is logged only in part, so the log stays under 8000 bytes while
    // still holding a marked fragment of the text.
    EXPECT_LT(logged.size(), 8000);
    EXPECT_TRUE(logged.contains("***************** xxxx"));
}

TEST_F(AwardSwitchTest, NoServerKeepsTheAwardHidden)
{
    // Listening and then closing frees a port where no server answers, so the switch fetch fails.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close();
    home.setSettings(QStringLiteral(R"({"awardSwitchURL": "http://127.0.0.1:%1/switch.txt"})").arg(port).toUtf8());
    loadAndWaitForTheSwitch();
    expectAwardShown(false);
}

}
