/*
 * Tests HttpRequest against a local loopback server that echoes or shapes its replies.
 * Asynchronous requests are started on the main thread, and `runAsync` waits until PendingWork
 * falls back to its earlier count; the completion or failed blocks, and any delegate, must then
 * have run exactly once and on the main thread. Synchronous requests block the calling thread,
 * including a worker thread. The cases cover charset decoding, failures (refused connections,
 * trickling servers, size limits, unreadable upload files), URL-encoded and multipart bodies,
 * per-client cookies and redirects. The HTTPS cases trust the test certificate only after writing
 * its path to the temporary home's settings.
 */
#include "platform/core/MainThread.h"
#include "platform/core/PendingWork.h"
#include "platform/net/HttpClient.h"
#include "platform/net/HttpRequest.h"
#include "platform/net/HttpRequestDelegate.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/MultipartBody.h"
#include "tests/support/TempHome.h"
#include "tests/support/TestCertificate.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

using platform::HttpClient;
using platform::HttpRequest;
using testsupport::FormPart;
using testsupport::LoopbackServer;
using testsupport::multipartParts;

namespace {

// Expected text from every charset endpoint; it must come back identical whether the server sent
// it as Shift_JIS, EUC-JP or undeclared UTF-8.
const QString thanks = QStringLiteral("ありがとうございました");

// Runs main-thread work until `done` holds; the bound only keeps a broken test from hanging.
bool pumpUntil(const std::function<bool()>& done)
{
    // The 30000 ms bound only ends a loop that would otherwise hang; `done` is checked once more
    // on return, so a condition that turns true right at the deadline still passes.
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 30000) {
        // Queued callbacks run only when the main thread processes events; the 2 ms sleep keeps
        // the loop from spinning.
        QCoreApplication::processEvents();
        QThread::msleep(2);
    }
    return done();
}

// `allOnMainThread` starts true and is only ever ANDed, so a single callback off the main thread
// makes it false for good.
struct Outcome {
    int finished = 0;
    int failed = 0;
    bool allOnMainThread = true;
};

void record(HttpRequest& request, Outcome& outcome)
{
    // Captures by reference: the Outcome must outlive the request's callbacks, which holds because
    // `runAsync` waits for them before returning.
    request.setCompletionBlock([&outcome](HttpRequest&) {
        ++outcome.finished;
        outcome.allOnMainThread = outcome.allOnMainThread && platform::isMainThread();
    });
    request.setFailedBlock([&outcome](HttpRequest&) {
        ++outcome.failed;
        outcome.allOnMainThread = outcome.allOnMainThread && platform::isMainThread();
    });
}

// Starts `request` asynchronously and waits until its callback ran and no work is pending.
void runAsync(HttpRequest& request, Outcome& outcome)
{
    // The count is taken as a baseline rather than assumed zero. Starting must raise it, which
    // shows the request registered itself as pending work.
    const int pendingBefore = platform::PendingWork::count();
    record(request, outcome);
    request.startAsynchronous();
    EXPECT_GT(platform::PendingWork::count(), pendingBefore);
    // An ASSERT failure here returns only from `runAsync`; the caller's later expectations then
    // report what went wrong.
    ASSERT_TRUE(pumpUntil([&] { return platform::PendingWork::count() == pendingBefore; }));
    // One more pass runs any events posted as the count fell, before the caller inspects the
    // outcome.
    QCoreApplication::processEvents();
}

// Invalid JSON yields an empty object, so a non-echo reply makes every lookup below return an
// empty string.
QJsonObject echoOf(const HttpRequest& request)
{
    return QJsonDocument::fromJson(request.responseData()).object();
}

QByteArray echoedBody(const HttpRequest& request)
{
    // The echo server sends the body as base64, so binary bytes such as 0x00 and 0xff survive the
    // JSON.
    return QByteArray::fromBase64(echoOf(request).value("body").toString().toLatin1());
}

QString echoedHeader(const HttpRequest& request, const QString& name)
{
    // Header names are looked up exactly as given; the tests pass them in lower case, as the echo
    // reports them.
    return echoOf(request).value("headers").toObject().value(name).toString();
}

// Each test gets a fresh temporary home and its own server; SetUp stops the test if the server did
// not start.
class HttpRequestTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server.isRunning()); }

    testsupport::TempHome home;
    LoopbackServer server;
};

// Charset comes from the Content-Type header, from an HTML meta tag (whole page expected), or,
// when undeclared, from UTF-8 or Latin-1 detection. A 500 reply still completes, not fails, and
// sets no error.
TEST_F(HttpRequestTest, AsyncGetCompletesOnMainThreadWithTextInDeclaredCharset)
{
    const struct {
        const char* path;
        int status;
        QString text;
    } cases[] = {
        {"/shift_jis", 200, thanks},
        {"/euc-jp", 200, thanks},
        {"/undeclared-utf8", 200, thanks},
        {"/meta-shift_jis", 200, QStringLiteral("<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; "
                                                "charset=Shift_JIS\"></head><body>%1</body></html>").arg(thanks)},
        {"/meta-euc-jp", 200, QStringLiteral("<!DOCTYPE html><html><head><META CHARSET='EUC-JP'></head><body>%1"
                                             "</body></html>").arg(thanks)},
        {"/undeclared-latin1", 200, QStringLiteral("café")},
        {"/error500", 500, QStringLiteral("server error OK")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        auto request = HttpRequest::requestWithURL(server.url(QString::fromLatin1(c.path)));
        Outcome outcome;
        runAsync(*request, outcome);
        EXPECT_EQ(outcome.finished, 1);
        EXPECT_EQ(outcome.failed, 0);
        EXPECT_TRUE(outcome.allOnMainThread);
        EXPECT_EQ(request->responseStatusCode(), c.status);
        EXPECT_EQ(request->responseString(), std::optional<QString>(c.text));
        EXPECT_FALSE(request->error().has_value());
    }
}

// An empty body gives no text at all, as opposed to an empty string.
TEST_F(HttpRequestTest, EmptyBodyCompletesWithoutText)
{
    auto request = HttpRequest::requestWithURL(server.url("/empty"));
    Outcome outcome;
    runAsync(*request, outcome);
    EXPECT_EQ(outcome.finished, 1);
    EXPECT_EQ(request->responseStatusCode(), 200);
    EXPECT_EQ(request->responseString(), std::nullopt);
}

TEST_F(HttpRequestTest, RefusedConnectionCallsFailedBlockOnMainThread)
{
    // A socket bound but not listening: connections to its port are refused while we hold it.
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(socket, 0);
    // The zeroed address leaves port 0, so bind picks a free port, which getsockname then reads
    // back.
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(::bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length), 0);

    // The query carries a `secret` value so the test can check that the error text leaves the
    // URL's query out.
    auto request = HttpRequest::requestWithURL(
        QUrl(QStringLiteral("http://127.0.0.1:%1/switch.txt?key=secret").arg(ntohs(address.sin_port))));
    Outcome outcome;
    runAsync(*request, outcome);
    ::close(socket);
    EXPECT_EQ(outcome.finished, 0);
    EXPECT_EQ(outcome.failed, 1);
    EXPECT_TRUE(outcome.allOnMainThread);
    ASSERT_TRUE(request->error().has_value());
    EXPECT_FALSE(request->error()->isEmpty());
    EXPECT_FALSE(request->error()->contains("secret"));
    EXPECT_EQ(request->responseString(), std::nullopt);
}

// A server that keeps sending, but too slowly, fails the request as a refused connection does.
TEST_F(HttpRequestTest, TrickleFailsTheRequestOnceALimitPasses)
{
    // The server sends `rate` bytes each second for 20 s. In the third case, 64 KB at 4096 bytes a
    // second takes 16 s, past the 3 s the request allows.
    const struct {
        const char* name;
        int bytesPerSecond; // what the server sends
        int stallSeconds;
        qint64 maxResponseBytes;
        const char* error;
    } cases[] = {
        {"2 bytes a second stay below the low-speed limit", 2, 1, platform::defaultMaxResponseBytes, "too slow"},
        {"300 bytes a second too", 300, 1, platform::defaultMaxResponseBytes, "too slow"},
        {"4 KB a second are fast enough, but 64 KB may take 3 s", 4096, 2, 64 * 1024, "longer than 3 seconds"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto request = HttpRequest::requestWithURL(server.url(QStringLiteral("/trickle?rate=%1&seconds=20").arg(c.bytesPerSecond)));
        // The stall limit is kept small so the slow cases fail within a second or two.
        request->setTimeOutSeconds(c.stallSeconds);
        request->setMaxResponseBytes(c.maxResponseBytes);
        Outcome outcome;
        runAsync(*request, outcome);
        EXPECT_EQ(outcome.finished, 0);
        EXPECT_EQ(outcome.failed, 1);
        ASSERT_TRUE(request->error().has_value());
        EXPECT_TRUE(request->error()->contains(c.error)) << request->error()->toStdString();
    }
}

TEST_F(HttpRequestTest, SynchronousGetRunsOnAWorkerThread)
{
    auto request = HttpRequest::requestWithURL(server.url("/shift_jis"));
    // The join comes before any check, so the request is read only after the worker finished with
    // it.
    std::thread worker([&] { request->startSynchronous(); });
    worker.join();
    EXPECT_EQ(request->responseStatusCode(), 200);
    EXPECT_EQ(request->responseString(), std::optional<QString>(thanks));
}

TEST_F(HttpRequestTest, UrlEncodedPostKeepsFieldOrderAndPercentEncodesUtf8)
{
    // `addPostValue` takes the value first and the key second, as the expected `__pid=2` shows.
    // Fields keep the order they were added in.
    auto request = HttpRequest::formRequestWithURL(server.url("/echo"));
    request->addPostValue("2", "__pid");
    request->addPostValue("_confirm", "__pageId");
    request->addPostValue(QStringLiteral("登録"), "confirm");
    request->addPostValue("x+y/z", "a b&c=d");
    request->startSynchronous();
    ASSERT_EQ(request->responseStatusCode(), 200);
    EXPECT_EQ(echoOf(*request).value("method").toString(), "POST");
    EXPECT_TRUE(echoedHeader(*request, "content-type").startsWith("application/x-www-form-urlencoded"));
    // UTF-8 bytes are percent-encoded, and so are space, &, =, + and / in keys and values: `a
    // b&c=d` becomes `a%20b%26c%3Dd`.
    EXPECT_EQ(echoedBody(*request), "__pid=2&__pageId=_confirm&confirm=%E7%99%BB%E9%8C%B2&a%20b%26c%3Dd=x%2By%2Fz");
}

TEST_F(HttpRequestTest, EncodedBodyTextGoesOutUnchanged)
{
    // A raw body set with `setPostBody` is sent byte for byte: its `%26` and `+` are not encoded
    // again, yet the form content type is still added.
    auto request = HttpRequest::requestWithURL(server.url("/echo"));
    request->setRequestMethod("POST");
    request->setPostBody("T=a/b&title=x%26y+z&url=");
    request->startSynchronous();
    ASSERT_EQ(request->responseStatusCode(), 200);
    EXPECT_EQ(echoOf(*request).value("method").toString(), "POST");
    EXPECT_TRUE(echoedHeader(*request, "content-type").startsWith("application/x-www-form-urlencoded"));
    EXPECT_EQ(echoedBody(*request), "T=a/b&title=x%26y+z&url=");
}

// Counts delegate calls, so tests can check that the delegate fires alongside, or instead of, the
// blocks.
class RecordingDelegate : public platform::HttpRequestDelegate {
public:
    void requestFinished(HttpRequest&) override { ++finished; }
    void requestFailed(HttpRequest&) override { ++failed; }
    int finished = 0;
    int failed = 0;
};

TEST_F(HttpRequestTest, MultipartSendsTextFieldsFirstThenFileAndDataParts)
{
    const QString gifPath = home.root() + "/other-name.gif";
    QFile gif(gifPath);
    ASSERT_TRUE(gif.open(QIODevice::WriteOnly));
    // The explicit length of 8 keeps the embedded NUL byte in the GIF bytes.
    gif.write(QByteArray("GIF89a\x00\x01", 8));
    gif.close();

    auto request = HttpRequest::formRequestWithURL(server.url("/echo"));
    request->addPostValue("2", "__pid");
    // The file on disk is named other-name.gif but goes out as Tavik.gif under the key c_q23.
    request->addFile(gifPath, "Tavik.gif", "image/gif", "c_q23");
    request->addData(QByteArray("\x00\xff", 2), "media");
    request->addPostValue(QStringLiteral("確認"), "_start");
    RecordingDelegate delegate;
    request->setDelegate(&delegate);
    Outcome outcome;
    runAsync(*request, outcome);
    ASSERT_EQ(delegate.finished, 1);
    EXPECT_EQ(delegate.failed, 0);
    EXPECT_EQ(outcome.finished, 1);

    const QString contentType = echoedHeader(*request, "content-type");
    EXPECT_TRUE(contentType.startsWith("multipart/form-data"));
    // Text fields come first, even `_start`, which was added last. The file part follows, then the
    // data part, which gets the file name "file" and application/octet-stream.
    const QList<FormPart> parts = multipartParts(echoedBody(*request), contentType);
    ASSERT_EQ(parts.size(), 4);
    EXPECT_EQ(parts[0].name, "__pid");
    EXPECT_EQ(parts[0].content, "2");
    EXPECT_EQ(parts[0].fileName, "");
    EXPECT_EQ(parts[1].name, "_start");
    EXPECT_EQ(parts[1].content, QStringLiteral("確認").toUtf8());
    EXPECT_EQ(parts[2].name, "c_q23");
    EXPECT_EQ(parts[2].fileName, "Tavik.gif");
    EXPECT_EQ(parts[2].contentType, "image/gif");
    EXPECT_EQ(parts[2].content, QByteArray("GIF89a\x00\x01", 8));
    EXPECT_EQ(parts[3].name, "media");
    EXPECT_EQ(parts[3].fileName, "file");
    EXPECT_EQ(parts[3].contentType, "application/octet-stream");
    EXPECT_EQ(parts[3].content, QByteArray("\x00\xff", 2));
}

TEST_F(HttpRequestTest, FileThatCannotBeReadFailsTheRequestUnsent)
{
    // A missing file, an empty path and a directory each fail. Status 0 shows that nothing reached
    // the server.
    for (const QString& path : {home.root() + "/missing.gif", QString(), home.root()}) {
        SCOPED_TRACE(path.toStdString());
        auto request = HttpRequest::formRequestWithURL(server.url("/echo"));
        request->addPostValue("2", "__pid");
        request->addFile(path, "Tavik.gif", "image/gif", "c_q23");
        RecordingDelegate delegate;
        request->setDelegate(&delegate);
        request->startSynchronous();
        EXPECT_EQ(delegate.failed, 1);
        EXPECT_EQ(delegate.finished, 0);
        ASSERT_TRUE(request->error().has_value());
        EXPECT_EQ(request->responseStatusCode(), 0);
    }
}

TEST_F(HttpRequestTest, EmptyFormGoesOutAsPostWithEmptyBodyAndCustomHeaders)
{
    // A form with no fields is still a POST, with Content-Length 0.
    auto request = HttpRequest::formRequestWithURL(server.url("/echo"));
    request->addRequestHeader("X-Tavik-Test", "yes");
    request->startSynchronous();
    ASSERT_EQ(request->responseStatusCode(), 200);
    EXPECT_EQ(echoOf(*request).value("method").toString(), "POST");
    EXPECT_EQ(echoedHeader(*request, "content-length"), "0");
    EXPECT_EQ(echoedBody(*request), "");
    EXPECT_EQ(echoedHeader(*request, "x-tavik-test"), "yes");
}

TEST_F(HttpRequestTest, CookiesGoBackWithLaterRequestsOfTheSameClientOnly)
{
    // Each client keeps its own cookies; the second client's request carries no cookie header,
    // which the echo lookup reports as an empty string.
    HttpClient client;
    HttpClient otherClient;
    auto setter = HttpRequest::requestWithURL(server.url("/set-cookie"), client);
    setter->startSynchronous();
    ASSERT_EQ(setter->responseStatusCode(), 200);

    auto again = HttpRequest::formRequestWithURL(server.url("/echo"), client);
    again->startSynchronous();
    EXPECT_EQ(echoedHeader(*again, "cookie"), "session=abc123");

    auto other = HttpRequest::requestWithURL(server.url("/echo"), otherClient);
    other->startSynchronous();
    ASSERT_EQ(other->responseStatusCode(), 200);
    EXPECT_EQ(echoedHeader(*other, "cookie"), "");
}

TEST_F(HttpRequestTest, RedirectIsFollowed)
{
    auto request = HttpRequest::requestWithURL(server.url("/redirect"));
    request->startSynchronous();
    EXPECT_EQ(request->responseStatusCode(), 200);
    EXPECT_EQ(echoOf(*request).value("path").toString(), "/echo?from=redirect");
    // The headers are those of the final response, so no Location header from the redirect
    // remains.
    for (const auto& [name, value] : request->responseHeaders())
        EXPECT_NE(name.toLower(), "location");
}

TEST_F(HttpRequestTest, BodyPastTheLimitAsDecodedStopsTheTransferAndFails)
{
    // The limit applies to the decoded size, not the gzip bytes sent. Exactly 1 MiB is kept, 1 MiB
    // + 1 fails, and a failed request keeps no data.
    constexpr qint64 limit = 1024 * 1024;
    const struct {
        const char* name;
        qint64 decodedBytes;
        bool kept;
    } cases[] = {
        {"a gigabyte from a megabyte of gzip", qint64(1) << 30, false},
        {"one byte past the limit", limit + 1, false},
        {"exactly the limit", limit, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto request = HttpRequest::requestWithURL(server.url(QStringLiteral("/gzip-bomb?bytes=%1").arg(c.decodedBytes)));
        request->setMaxResponseBytes(limit);
        RecordingDelegate delegate;
        request->setDelegate(&delegate);
        request->startSynchronous();
        EXPECT_EQ(delegate.finished, c.kept ? 1 : 0);
        EXPECT_EQ(delegate.failed, c.kept ? 0 : 1);
        EXPECT_EQ(request->error().has_value(), !c.kept);
        EXPECT_EQ(request->responseData().size(), c.kept ? c.decodedBytes : 0);
        // The capacity bound shows the buffer never grows toward the full decoded size before the
        // transfer is stopped.
        EXPECT_LE(request->responseData().capacity(), 2 * limit);
    }
}

// An HTTPS test server whose certificate the settings trust.
class HttpsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(certificate.isValid());
        ASSERT_TRUE(server.isRunning());
    }
    void trustTheServer()
    {
        // Until this writes the certificate path as `caFile`, requests to the self-signed server
        // fail.
        home.setSettings(QStringLiteral("{\"caFile\": \"%1\"}").arg(certificate.certificate).toUtf8());
    }

    // Declaration order matters: `home` is built first, the certificate is written under its root,
    // and the server starts with those certificate files.
    testsupport::TempHome home;
    testsupport::TestCertificate certificate = testsupport::makeTestCertificate(home.root());
    LoopbackServer server {{"--tls", certificate.certificate, certificate.key}};
};

TEST_F(HttpsTest, SelfSignedServerIsTrustedOnlyThroughCaFile)
{
    auto untrusted = HttpRequest::requestWithURL(server.url("/shift_jis", "https"));
    untrusted->startSynchronous();
    EXPECT_TRUE(untrusted->error().has_value());

    trustTheServer();
    auto trusted = HttpRequest::requestWithURL(server.url("/shift_jis", "https"));
    trusted->startSynchronous();
    EXPECT_FALSE(trusted->error().has_value());
    EXPECT_EQ(trusted->responseString(), std::optional<QString>(thanks));
}

TEST_F(HttpsTest, RedirectFromHttpsToHttpIsRefused)
{
    trustTheServer();
    LoopbackServer plain;
    ASSERT_TRUE(plain.isRunning());
    auto redirectTo = [&](const QUrl& target) {
        // The target is percent-encoded so its own `?`, `&` and `:` stay inside the `url`
        // parameter.
        return HttpRequest::requestWithURL(server.url(
            "/redirect-to?url=" + QString::fromLatin1(QUrl::toPercentEncoding(target.toString())), "https"));
    };

    // A redirect from HTTPS to HTTPS is followed normally.
    auto staysSecure = redirectTo(server.url("/shift_jis", "https"));
    staysSecure->startSynchronous();
    EXPECT_FALSE(staysSecure->error().has_value());
    EXPECT_EQ(staysSecure->responseString(), std::optional<QString>(thanks));

    // A redirect to plain HTTP fails with an error that mentions the redirect, and leaves no
    // response text.
    auto downgraded = redirectTo(plain.url("/shift_jis"));
    downgraded->startSynchronous();
    ASSERT_TRUE(downgraded->error().has_value());
    EXPECT_TRUE(downgraded->error()->contains("redirect")) << downgraded->error()->toStdString();
    EXPECT_EQ(downgraded->responseString(), std::nullopt);
}

}
