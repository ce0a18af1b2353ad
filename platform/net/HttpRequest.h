#pragma once

#include "platform/net/HttpClient.h"
#include "platform/net/HttpForm.h"
#include "platform/net/HttpTransfer.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

namespace platform {

class HttpRequestDelegate;

// One HTTP request: set it up, start it once, then read its response.
//
// startSynchronous() runs it on the calling thread (any thread) and returns when it has ended.
// startAsynchronous() runs it on a worker thread and returns at once; the request keeps itself
// alive, and counts as pending work, until its callback has run on the main thread.
// The completion callback and the delegate's requestFinished() run when a response arrived,
// whatever its status code; the failed callback and requestFailed() when none did (no network,
// refused, a time limit passed, TLS failure, a file part that cannot be read, the program
// quitting). Callbacks and the delegate are called on the main thread, and the callbacks are
// released once they have run.
//
// A request made with formRequestWithURL(), or given text fields or file parts, carries a form
// body and defaults to POST; an empty form goes out as a POST with an empty body. Cookies are kept
// in the client's jar, redirects are followed (but never from https to plain http) and TLS
// certificates are verified; the setting "caFile" names a PEM file of certificates trusted besides
// the system's authorities.
class HttpRequest : public std::enable_shared_from_this<HttpRequest> {
    struct Private {};

public:
    using Callback = std::function<void(HttpRequest&)>;
    static constexpr int defaultTimeOutSeconds = 60;

    static std::shared_ptr<HttpRequest> requestWithURL(const QUrl& url, HttpClient& client = HttpClient::shared());
    static std::shared_ptr<HttpRequest> formRequestWithURL(const QUrl& url,
                                                           HttpClient& client = HttpClient::shared());
    HttpRequest(Private, const QUrl& url, HttpClient& client, bool isForm);
    HttpRequest(const HttpRequest&) = delete;
    HttpRequest& operator=(const HttpRequest&) = delete;

    const QUrl& url() const { return mUrl; }

    // Set-up; not to be changed once the request has started.
    void setRequestMethod(const QString& method) { mMethod = method.toLatin1(); }
    QString requestMethod() const;
    void addRequestHeader(const QString& header, const QString& value);
    // How long the exchange may stall (no connection, or less than a trickle's worth of bytes
    // moving) before it fails; its overall limit follows from this and its size (TransferLimits).
    void setTimeOutSeconds(int seconds) { mTimeOutSeconds = seconds; }
    int timeOutSeconds() const { return mTimeOutSeconds; }
    // The most body bytes (after any content encoding is undone) kept from the response; a longer
    // body stops the transfer, and the request fails without a response.
    void setMaxResponseBytes(qint64 bytes) { mMaxResponseBytes = bytes; }
    qint64 maxResponseBytes() const { return mMaxResponseBytes; }

    // Form body; text fields first, file parts after them, each in the order added.
    void addPostValue(const QString& value, const QString& key);
    // Goes out with the file name "file" and the type "application/octet-stream".
    void addData(const QByteArray& data, const QString& key);
    void addData(const QByteArray& data, const QString& fileName, const QString& contentType, const QString& key);
    // The file is read when the request is sent; when it cannot be read the request fails unsent.
    void addFile(const QString& path, const QString& key);
    void addFile(const QString& path, const QString& fileName, const QString& contentType, const QString& key);
    void setPostFormat(HttpPostFormat format);
    // A form-encoded body text, sent as it is (application/x-www-form-urlencoded).
    void setPostBody(const QByteArray& formEncodedBody);

    void setCompletionBlock(Callback block) { mCompletionBlock = std::move(block); }
    void setFailedBlock(Callback block) { mFailedBlock = std::move(block); }
    void setDelegate(HttpRequestDelegate* delegate) { mDelegate = delegate; }

    void startAsynchronous();
    void startSynchronous();

    // The response (after redirects); valid once the request has ended.
    int responseStatusCode() const { return mResult.statusCode; }
    const HttpHeaders& responseHeaders() const { return mResult.headers; }
    const QByteArray& responseData() const { return mResult.data; }
    // The body decoded by the charset that the response declares (UTF-8, or Latin-1 for bytes that
    // are not UTF-8, when it declares none); absent when no body arrived.
    std::optional<QString> responseString() const;
    // Why no response arrived; absent when one did (or the request has not ended).
    const std::optional<QString>& error() const { return mResult.error; }

private:
    bool claimStart();
    bool hasForm() const;
    void perform(const QByteArray& caFile);
    void deliver();

    QUrl mUrl;
    std::shared_ptr<CookieShare> mCookies;
    bool mIsForm = false;
    QByteArray mMethod;
    HttpHeaders mHeaders;
    HttpForm mForm;
    int mTimeOutSeconds = defaultTimeOutSeconds;
    qint64 mMaxResponseBytes = defaultMaxResponseBytes;
    Callback mCompletionBlock;
    Callback mFailedBlock;
    HttpRequestDelegate* mDelegate = nullptr;
    std::atomic<bool> mStarted = false;
    HttpTransferResult mResult;
};

}
