/*
 * Carries one request from its set-up to the main-thread callbacks. Either start method first wins
 * claimStart, then perform builds an HttpTransferSetup from the request's fields and stores
 * performTransfer's result in mResult, and deliver picks the failed or finished path from whether
 * an error was set. The asynchronous path keeps the request alive through shared_from_this and a
 * PendingWork scope until deliver has run on the main thread.
 */
#include "platform/net/HttpRequest.h"

#include "platform/core/Log.h"
#include "platform/core/MainThread.h"
#include "platform/core/PendingWork.h"
#include "platform/core/Settings.h"
#include "platform/net/HttpRequestDelegate.h"
#include "platform/net/ResponseText.h"

#include <system_error>
#include <thread>
#include <utility>

namespace platform {

std::shared_ptr<HttpRequest> HttpRequest::requestWithURL(const QUrl& url, HttpClient& client)
{
    // The Private tag lets only these factories construct a request, so it always lives in a
    // shared_ptr and shared_from_this works when it starts.
    return std::make_shared<HttpRequest>(Private(), url, client, false);
}

std::shared_ptr<HttpRequest> HttpRequest::formRequestWithURL(const QUrl& url, HttpClient& client)
{
    return std::make_shared<HttpRequest>(Private(), url, client, true);
}

HttpRequest::HttpRequest(Private, const QUrl& url, HttpClient& client, bool isForm)
    : mUrl(url)
    , mCookies(client.cookieJar())
    , mIsForm(isForm)
{
}

QString HttpRequest::requestMethod() const
{
    // An explicit method wins; otherwise any form makes it POST.
    if (!mMethod.isEmpty())
        return QString::fromLatin1(mMethod);
    return hasForm() ? QStringLiteral("POST") : QStringLiteral("GET");
}

void HttpRequest::addRequestHeader(const QString& header, const QString& value)
{
    mHeaders.append({header, value});
}

void HttpRequest::addPostValue(const QString& value, const QString& key)
{
    mForm.addField(key, value);
}

void HttpRequest::addData(const QByteArray& data, const QString& key)
{
    mForm.addData(data, QString(), QString(), key);
}

void HttpRequest::addData(const QByteArray& data, const QString& fileName, const QString& contentType,
                          const QString& key)
{
    mForm.addData(data, fileName, contentType, key);
}

void HttpRequest::addFile(const QString& path, const QString& key)
{
    mForm.addFile(path, QString(), QString(), key);
}

void HttpRequest::addFile(const QString& path, const QString& fileName, const QString& contentType,
                          const QString& key)
{
    mForm.addFile(path, fileName, contentType, key);
}

void HttpRequest::setPostFormat(HttpPostFormat format)
{
    mIsForm = true;
    mForm.setPostFormat(format);
}

void HttpRequest::setPostBody(const QByteArray& formEncodedBody)
{
    mIsForm = true;
    mForm.setEncodedBody(formEncodedBody);
}

std::optional<QString> HttpRequest::responseString() const
{
    return decodeResponseText(mResult.data, mResult.contentType);
}

bool HttpRequest::hasForm() const
{
    // A POST with no fields still counts as a form, so it is sent through the form path with an
    // empty body.
    return mIsForm || !mForm.isEmpty() || mMethod == "POST";
}

bool HttpRequest::claimStart()
{
    // exchange makes the check and the claim one atomic step, so of two starts, even on different
    // threads, only one proceeds.
    if (mStarted.exchange(true)) {
        logLine(QStringLiteral("HTTP: a request was started a second time; ignored"));
        return false;
    }
    return true;
}

void HttpRequest::startSynchronous()
{
    if (!claimStart())
        return;
    perform(Settings::string(QStringLiteral("caFile")).toLocal8Bit());
    // With no callbacks and no delegate there is nothing to deliver, so no hop to the main thread
    // is queued.
    if (!mCompletionBlock && !mFailedBlock && !mDelegate)
        return;
    if (isMainThread()) {
        deliver();
        return;
    }
    // Off the main thread the result is carried there; the PendingWork scope counts the request as
    // pending until deliver has run.
    runOnMain([self = shared_from_this(), pending = std::make_shared<PendingWork::Scope>()]() mutable {
        self->deliver();
        pending.reset();
    });
}

void HttpRequest::startAsynchronous()
{
    if (!claimStart())
        return;
    auto pending = std::make_shared<PendingWork::Scope>();
    // The setting is read on the calling thread before the worker starts.
    const QByteArray caFile = Settings::string(QStringLiteral("caFile")).toLocal8Bit();
    // Both the request and the pending scope are moved into the main-thread task, so they are
    // released only after deliver.
    auto deliverOnMain = [self = shared_from_this(), pending]() mutable {
        runOnMain([self = std::move(self), pending = std::move(pending)]() mutable {
            self->deliver();
            pending.reset();
        });
    };
    try {
        std::thread([self = shared_from_this(), caFile, deliverOnMain]() mutable {
            self->perform(caFile);
            // The worker drops its own reference first, leaving the one held by deliverOnMain to
            // carry the request to the main thread.
            self.reset();
            deliverOnMain();
        }).detach();
    } catch (const std::system_error&) {
        mResult.error = QStringLiteral("The request could not be started.");
        deliverOnMain();
    }
}

void HttpRequest::perform(const QByteArray& caFile)
{
    HttpTransferSetup setup;
    setup.url = mUrl;
    setup.method = requestMethod().toLatin1();
    setup.headers = mHeaders;
    // The form pointer stays valid because the request is alive for the whole of performTransfer.
    setup.form = hasForm() ? &mForm : nullptr;
    setup.timeOutSeconds = mTimeOutSeconds;
    setup.maxResponseBytes = mMaxResponseBytes;
    setup.cookies = mCookies.get();
    setup.caFile = caFile;
    mResult = performTransfer(setup);
    if (mResult.error) {
        // Without query or user info, which may carry keys.
        const QString where = mUrl.adjusted(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment)
                                  .toString();
        logLine(QStringLiteral("HTTP %1 %2 failed: %3").arg(requestMethod(), logExcerpt(where), logExcerpt(*mResult.error)));
    }
}

void HttpRequest::deliver()
{
    // Each callback is taken out before it runs, so what it captured is freed afterwards and a
    // second delivery calls neither; the delegate is told before the callback.
    Callback completion = std::exchange(mCompletionBlock, nullptr);
    Callback failed = std::exchange(mFailedBlock, nullptr);
    if (mResult.error) {
        if (mDelegate)
            mDelegate->requestFailed(*this);
        if (failed)
            failed(*this);
    } else {
        if (mDelegate)
            mDelegate->requestFinished(*this);
        if (completion)
            completion(*this);
    }
}

}
