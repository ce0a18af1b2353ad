#include "platform/ui/WebView.h"

#include "platform/core/PendingWork.h"

#include <QVBoxLayout>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace platform {

bool WebViewDelegate::webViewShouldStartLoadWithRequest(WebView&, const QUrl&, WebNavigationType)
{
    return true;
}

void WebViewDelegate::webViewDidStartLoad(WebView&) {}
void WebViewDelegate::webViewDidFinishLoad(WebView&) {}
void WebViewDelegate::webViewDidFailLoadWithError(WebView&, const QString&) {}

namespace {

WebNavigationType navigationType(QWebEnginePage::NavigationType type)
{
    switch (type) {
    case QWebEnginePage::NavigationTypeLinkClicked:
        return WebNavigationType::LinkClicked;
    case QWebEnginePage::NavigationTypeFormSubmitted:
        return WebNavigationType::FormSubmitted;
    case QWebEnginePage::NavigationTypeBackForward:
        return WebNavigationType::BackForward;
    case QWebEnginePage::NavigationTypeReload:
        return WebNavigationType::Reload;
    case QWebEnginePage::NavigationTypeRedirect:
        return WebNavigationType::Redirect;
    case QWebEnginePage::NavigationTypeTyped:
    case QWebEnginePage::NavigationTypeOther:
        break;
    }
    return WebNavigationType::Other;
}

}

// The engine's page, which hands every main-frame navigation to the web view's delegate.
class WebPage : public QWebEnginePage {
public:
    WebPage(WebView& webView, QObject* parent)
        : QWebEnginePage(parent)
        , mWebView(webView)
    {
    }

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override
    {
        if (!isMainFrame)
            return true;
        if (mWebView.mOwnLoadPending && type == NavigationTypeTyped) {
            mWebView.mOwnLoadPending = false;
            return true;
        }
        return mWebView.shouldStart(url, navigationType(type));
    }

private:
    WebView& mWebView;
};

WebView::WebView(QWidget* parent)
    : QWidget(parent)
    , mEngine(new QWebEngineView(this))
    , mPage(new WebPage(*this, mEngine))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(mEngine);
    mEngine->setPage(mPage);
    connect(mPage, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo& info) {
        switch (info.status()) {
        case QWebEngineLoadingInfo::LoadStartedStatus:
            loadStarted();
            break;
        case QWebEngineLoadingInfo::LoadSucceededStatus:
            loadEnded(true, {});
            break;
        case QWebEngineLoadingInfo::LoadStoppedStatus:
            mQuietEnd = true;
            loadEnded(false, {});
            break;
        case QWebEngineLoadingInfo::LoadFailedStatus:
            loadEnded(false, info.errorString());
            break;
        }
    });
}

WebView::~WebView()
{
    mDelegate = nullptr;
    // The page goes before the view it belongs to, and reports nothing on its way out.
    disconnect(mPage, nullptr, this, nullptr);
    setLoading(false);
}

void WebView::setDelegate(WebViewDelegate* delegate)
{
    mDelegate = delegate;
}

void WebView::loadRequest(const QUrl& url)
{
    mOwnLoadPending = true;
    mPage->load(url);
}

void WebView::loadHTMLString(const QString& html, const QUrl& baseUrl)
{
    mOwnLoadPending = true;
    mPage->setHtml(html, baseUrl);
}

void WebView::stopLoading()
{
    if (mLoading)
        mQuietEnd = true;
    mPage->triggerAction(QWebEnginePage::Stop);
}

QUrl WebView::url() const
{
    return mPage->url();
}

bool WebView::shouldStart(const QUrl& url, WebNavigationType type)
{
    if (!mDelegate || mDelegate->webViewShouldStartLoadWithRequest(*this, url, type))
        return true;
    mQuietEnd = true;
    return false;
}

void WebView::loadStarted()
{
    setLoading(true);
    if (mDelegate)
        mDelegate->webViewDidStartLoad(*this);
}

void WebView::loadEnded(bool succeeded, const QString& errorDescription)
{
    const bool quiet = mQuietEnd;
    mQuietEnd = false;
    setLoading(false);
    if (!mDelegate)
        return;
    if (succeeded)
        mDelegate->webViewDidFinishLoad(*this);
    else if (!quiet)
        mDelegate->webViewDidFailLoadWithError(*this, errorDescription);
}

void WebView::setLoading(bool loading)
{
    if (loading == mLoading)
        return;
    mLoading = loading;
    if (loading)
        PendingWork::begin();
    else
        PendingWork::end();
}

}
