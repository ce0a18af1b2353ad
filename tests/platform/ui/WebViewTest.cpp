#include "platform/core/PendingWork.h"
#include "platform/core/Settings.h"
#include "platform/ui/WebView.h"
#include "platform/ui/WebViewScriptSteps.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/TempHome.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QUrlQuery>
#include <functional>
#include <gtest/gtest.h>

using platform::WebNavigationType;
using platform::WebView;

namespace {

bool waitUntil(const std::function<bool()>& condition)
{
    QDeadlineTimer deadline(60000);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

struct Navigation {
    QString path;
    WebNavigationType type;
};

class RecordingDelegate : public platform::WebViewDelegate {
public:
    bool allowRedirects { true };
    bool allowLinks { true };
    QList<Navigation> asked;
    int started { 0 };
    int finished { 0 };
    QStringList failures;

    bool webViewShouldStartLoadWithRequest(WebView&, const QUrl& url, WebNavigationType type) override
    {
        asked.append({ url.path() + (url.hasQuery() ? QLatin1Char('?') + url.query() : QString()), type });
        if (type == WebNavigationType::LinkClicked)
            return allowLinks;
        return type != WebNavigationType::Redirect || allowRedirects;
    }
    void webViewDidStartLoad(WebView&) override { ++started; }
    void webViewDidFinishLoad(WebView&) override { ++finished; }
    void webViewDidFailLoadWithError(WebView&, const QString& description) override { failures << description; }
};

QStringList requestsSeen(const testsupport::LoopbackServer& server)
{
    QNetworkAccessManager network;
    QNetworkReply* reply = network.get(QNetworkRequest(server.url(QStringLiteral("/requests"))));
    waitUntil([reply] { return reply->isFinished(); });
    QStringList seen;
    for (const QJsonValue& entry : QJsonDocument::fromJson(reply->readAll()).array())
        seen << entry.toString();
    reply->deleteLater();
    return seen;
}

// A page of the server's with `html` as its body; a percent sign in it stays one.
QUrl page(const testsupport::LoopbackServer& server, const QString& html)
{
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("body"), QString(html).replace(QLatin1Char('%'), QStringLiteral("%25")));
    QUrl url = server.url(QStringLiteral("/html"));
    url.setQuery(query);
    return url;
}

QUrl pageWithLink(const testsupport::LoopbackServer& server, const QString& href)
{
    return page(server, QStringLiteral("<p>start</p><a href=\"%1\">go on</a>").arg(href));
}

class WebViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.isRunning());
        webView.setDelegate(&delegate);
        webView.resize(320, 400);
        webView.show();
    }

    void loadAndWait(const QUrl& url)
    {
        const int before = delegate.finished + int(delegate.failures.size());
        webView.loadRequest(url);
        ASSERT_TRUE(waitUntil([&] { return delegate.finished + delegate.failures.size() > before; }));
    }

    testsupport::LoopbackServer server;
    RecordingDelegate delegate;
    WebView webView;
};

// A clicked link reaches the delegate as LinkClicked and its redirect as Redirect; a refused
// redirect fetches nothing from where it pointed, and is no failure.
TEST_F(WebViewTest, ClickedLinkAndItsRedirectAreAskedAndARefusedRedirectFetchesNothing)
{
    for (const bool allow : { false, true }) {
        SCOPED_TRACE(allow ? "redirect allowed" : "redirect refused");
        delegate = {};
        delegate.allowRedirects = allow;
        loadAndWait(pageWithLink(server, QStringLiteral("/redirect?run=%1").arg(allow)));
        EXPECT_TRUE(delegate.asked.isEmpty()) << "the view's own load is not asked";

        ASSERT_EQ(platform::clickLink(webView, QStringLiteral("go on")), QString());
        ASSERT_TRUE(waitUntil([&] { return delegate.asked.size() >= 2 && !webView.isLoading(); }));
        if (allow) {
            ASSERT_TRUE(waitUntil([&] { return delegate.finished == 2; }));
        }

        ASSERT_EQ(delegate.asked.size(), 2);
        EXPECT_EQ(delegate.asked.at(0).path, QStringLiteral("/redirect?run=%1").arg(allow));
        EXPECT_EQ(delegate.asked.at(0).type, WebNavigationType::LinkClicked);
        EXPECT_EQ(delegate.asked.at(1).path, QStringLiteral("/echo?from=redirect"));
        EXPECT_EQ(delegate.asked.at(1).type, WebNavigationType::Redirect);
        EXPECT_TRUE(delegate.failures.isEmpty()) << delegate.failures.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(webView.url().path(), allow ? QStringLiteral("/echo") : QStringLiteral("/html"));
        EXPECT_EQ(requestsSeen(server).contains(QStringLiteral("GET /echo?from=redirect")), allow);
    }
    EXPECT_TRUE(waitUntil([] { return platform::PendingWork::count() == 0; }));
}

// A page given as text is the view's own load too; its links resolve against the base address.
TEST_F(WebViewTest, PageFromTextIsNotAskedAndItsLinksAre)
{
    webView.loadHTMLString(QStringLiteral("<a href=\"/echo?from=text\">go on</a>"), server.url(QStringLiteral("/")));
    ASSERT_TRUE(waitUntil([&] { return delegate.finished == 1; }));
    EXPECT_TRUE(delegate.asked.isEmpty());
    ASSERT_EQ(platform::clickLink(webView, QStringLiteral("go on")), QString());
    ASSERT_TRUE(waitUntil([&] { return delegate.finished == 2; }));
    ASSERT_EQ(delegate.asked.size(), 1);
    EXPECT_EQ(delegate.asked.at(0).path, QStringLiteral("/echo?from=text"));
    EXPECT_EQ(delegate.asked.at(0).type, WebNavigationType::LinkClicked);
}

// The engine tells of a start and a stop even for a clicked link the delegate refused; the
// delegate hears of neither, and the page stays.
TEST_F(WebViewTest, RefusedLinkIsNeitherStartedNorFailed)
{
    delegate.allowLinks = false;
    loadAndWait(pageWithLink(server, QStringLiteral("/echo?from=link")));
    ASSERT_EQ(platform::clickLink(webView, QStringLiteral("go on")), QString());
    ASSERT_TRUE(waitUntil([&] { return delegate.asked.size() == 1 && platform::PendingWork::count() == 0; }));
    EXPECT_EQ(delegate.started, 1);
    EXPECT_TRUE(delegate.failures.isEmpty());
    EXPECT_FALSE(webView.isLoading());
    EXPECT_EQ(webView.url().path(), QStringLiteral("/html"));
    EXPECT_FALSE(requestsSeen(server).contains(QStringLiteral("GET /echo?from=link")));
}

TEST_F(WebViewTest, LinkThatDoesNotShowIsAnError)
{
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("body"), QStringLiteral("<a href=\"/a\" style=\"display:none\">hidden</a><a>no address</a>"));
    QUrl url = server.url(QStringLiteral("/html"));
    url.setQuery(query);
    loadAndWait(url);
    EXPECT_NE(platform::clickLink(webView, QStringLiteral("hidden")), QString());
    EXPECT_NE(platform::clickLink(webView, QStringLiteral("no address")), QString());
    EXPECT_NE(platform::clickLink(webView, QStringLiteral("nothing like it")), QString());
}

// Screenshots of the automation are taken once no work is pending: the page must be drawn by then.
TEST_F(WebViewTest, LoadedPageIsOnScreenOnceNoWorkIsPending)
{
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("body"), QStringLiteral("<body style=\"margin:0;background:#000\">dark</body>"));
    QUrl url = server.url(QStringLiteral("/html"));
    url.setQuery(query);
    webView.loadRequest(url);
    ASSERT_TRUE(waitUntil([&] { return delegate.finished == 1 && platform::PendingWork::count() == 0; }));
    const QImage picture = webView.grab().toImage();
    EXPECT_EQ(picture.pixelColor(picture.width() / 2, picture.height() / 2), QColor(Qt::black));
}

TEST_F(WebViewTest, UnreachableServerIsReportedAsFailureAndEndsTheLoad)
{
    loadAndWait(QUrl(QStringLiteral("http://127.0.0.1:1/")));
    EXPECT_EQ(delegate.failures.size(), 1);
    EXPECT_EQ(delegate.finished, 0);
    EXPECT_FALSE(webView.isLoading());
    EXPECT_TRUE(waitUntil([] { return platform::PendingWork::count() == 0; }));
}

// A link that opens a new window and a link clicked inside a frame are asked like any clicked
// link. Refused, nothing is fetched; allowed, the window's page loads in the view itself and the
// frame follows its link. The frame's own page, which the page loads itself, is not asked.
TEST_F(WebViewTest, WindowAndFrameLinksAreAskedAsClickedLinks)
{
    const QString frame = page(server, QStringLiteral("<a href=\"/echo?from=frame\">in frame</a>")).toString(QUrl::FullyEncoded);
    const QUrl opener = page(server, QStringLiteral("<a href=\"/echo?from=window\" target=\"_blank\">new window</a>"
                                                    "<iframe src=\"%1\" width=\"300\" height=\"100\"></iframe>").arg(frame));
    for (const bool allow : { false, true }) {
        SCOPED_TRACE(allow ? "links allowed" : "links refused");
        delegate = {};
        delegate.allowLinks = allow;
        loadAndWait(opener);
        ASSERT_TRUE(waitUntil([] { return platform::PendingWork::count() == 0; }));
        EXPECT_TRUE(delegate.asked.isEmpty());

        ASSERT_EQ(platform::clickLink(webView, QStringLiteral("in frame")), QString());
        ASSERT_TRUE(waitUntil([&] { return delegate.asked.size() == 1; }));
        EXPECT_EQ(delegate.asked.at(0).path, QStringLiteral("/echo?from=frame"));
        EXPECT_EQ(delegate.asked.at(0).type, WebNavigationType::LinkClicked);
        if (allow) {
            EXPECT_TRUE(waitUntil([&] { return requestsSeen(server).contains(QStringLiteral("GET /echo?from=frame")); }));
        }

        ASSERT_EQ(platform::clickLink(webView, QStringLiteral("new window")), QString());
        ASSERT_TRUE(waitUntil([&] { return delegate.asked.size() == 2 && platform::PendingWork::count() == 0; }));
        EXPECT_EQ(delegate.asked.at(1).path, QStringLiteral("/echo?from=window"));
        EXPECT_EQ(delegate.asked.at(1).type, WebNavigationType::LinkClicked);
        EXPECT_EQ(webView.url().path(), allow ? QStringLiteral("/echo") : QStringLiteral("/html"));
        const QStringList seen = requestsSeen(server);
        EXPECT_EQ(seen.contains(QStringLiteral("GET /echo?from=window")), allow);
        EXPECT_EQ(seen.contains(QStringLiteral("GET /echo?from=frame")), allow);
        EXPECT_TRUE(delegate.failures.isEmpty());
    }
}

// A load counts as pending work from the moment it is asked for, before the engine has begun it.
TEST_F(WebViewTest, RequestedLoadIsPendingAtOnce)
{
    const std::pair<const char*, std::function<void()>> requests[] = {
        { "loadRequest", [&] { webView.loadRequest(page(server, QStringLiteral("<p>asked</p>"))); } },
        { "loadHTMLString", [&] { webView.loadHTMLString(QStringLiteral("<p>given</p>")); } },
    };
    for (const auto& [name, request] : requests) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(waitUntil([] { return platform::PendingWork::count() == 0; }));
        request();
        EXPECT_EQ(platform::PendingWork::count(), 1);
        EXPECT_TRUE(waitUntil([] { return platform::PendingWork::count() == 0; }));
        EXPECT_FALSE(webView.isLoading());
    }
    EXPECT_EQ(delegate.finished, 2);
}

// A page that keeps arriving is stopped at the time limit and reported as a failure; the view
// then loads the next page as usual.
TEST_F(WebViewTest, LoadThatDoesNotFinishInTimeIsStoppedAsAFailure)
{
    testsupport::TempHome home;
    const auto restoreSettings = qScopeGuard([] { platform::Settings::reload(); });
    // The engine's first start is slow on a busy machine: it is not what the limit is about.
    loadAndWait(page(server, QStringLiteral("<p>first</p>")));
    home.setSettings(R"({"webViewLoadTimeout": 2})");
    webView.loadRequest(server.url(QStringLiteral("/trickle?rate=10&seconds=60")));
    ASSERT_TRUE(waitUntil([&] { return !delegate.failures.isEmpty(); }));
    EXPECT_EQ(delegate.started, 2);
    EXPECT_EQ(delegate.finished, 1);
    EXPECT_FALSE(webView.isLoading());
    EXPECT_TRUE(waitUntil([] { return platform::PendingWork::count() == 0; }));
    EXPECT_EQ(delegate.failures.size(), 1);

    home.setSettings("{}");
    loadAndWait(page(server, QStringLiteral("<p>next</p>")));
    EXPECT_EQ(delegate.finished, 2);
    EXPECT_EQ(delegate.failures.size(), 1);
}

// A page whose text has arrived is not failed at the time limit for a picture that is still on
// its way: the picture is cut off and the load ends as a finished one.
TEST_F(WebViewTest, LatePictureIsCutOffAtTheLimitWithoutFailingThePage)
{
    testsupport::TempHome home;
    const auto restoreSettings = qScopeGuard([] { platform::Settings::reload(); });
    loadAndWait(page(server, QStringLiteral("<p>first</p>")));
    home.setSettings(R"({"webViewLoadTimeout": 5})");
    loadAndWait(page(server, QStringLiteral("<p>text that is here at once</p><img src=\"/trickle?rate=10&seconds=60\">")));
    EXPECT_TRUE(delegate.failures.isEmpty()) << delegate.failures.join(' ').toStdString();
    EXPECT_EQ(delegate.finished, 2);
    EXPECT_FALSE(webView.isLoading());
    EXPECT_TRUE(waitUntil([] { return platform::PendingWork::count() == 0; }));
}

// A page's script that opens windows on its own is refused without a word: nothing is asked or
// fetched. A window that a click opens is asked once, as before.
TEST_F(WebViewTest, OnlyAClickOpensAWindow)
{
    loadAndWait(page(server, QStringLiteral(
        "<script>for (const i of Array(20).keys()) window.open('/echo?from=script');"
        "setTimeout(() => window.open('/echo?from=timer'), 100);</script>"
        "<a href=\"/echo?from=click\" target=\"_blank\">new window</a>")));
    // Time for anything the scripts asked for to come back from the engine's process.
    QDeadlineTimer settle(1500);
    waitUntil([&] { return settle.hasExpired(); });
    EXPECT_TRUE(delegate.asked.isEmpty());

    ASSERT_EQ(platform::clickLink(webView, QStringLiteral("new window")), QString());
    ASSERT_TRUE(waitUntil([&] { return !delegate.asked.isEmpty() && platform::PendingWork::count() == 0; }));
    ASSERT_EQ(delegate.asked.size(), 1);
    EXPECT_EQ(delegate.asked.at(0).path, QStringLiteral("/echo?from=click"));
    const QStringList seen = requestsSeen(server);
    EXPECT_TRUE(seen.contains(QStringLiteral("GET /echo?from=click")));
    EXPECT_TRUE(seen.filter(QRegularExpression(QStringLiteral("from=(script|timer)"))).isEmpty()) << seen.join(' ').toStdString();
}

}
