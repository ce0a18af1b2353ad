#include "platform/ui/WebView.h"

#include "platform/core/PendingWork.h"

#include <QPointer>
#include <QVBoxLayout>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <utility>

namespace platform {

bool WebViewDelegate::webViewShouldStartLoadWithRequest(WebView&, const QUrl&, WebNavigationType)
{
    return true;
}

void WebViewDelegate::webViewDidStartLoad(WebView&) {}
void WebViewDelegate::webViewDidFinishLoad(WebView&) {}
void WebViewDelegate::webViewDidFailLoadWithError(WebView&, const QString&) {}

namespace {

constexpr int kPaintedRetryMs = 20;
// A page that never paints anything (an empty one) stops being waited for after this.
constexpr int kSettleLimitMs = 2000;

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
    mSettleRetry.setSingleShot(true);
    mExpectedNavigation.setSingleShot(true);
    connect(&mExpectedNavigation, &QTimer::timeout, this, [] { PendingWork::end(); });
    connect(&mSettleRetry, &QTimer::timeout, this, &WebView::askWhetherPainted);
    mSettleLimit.setSingleShot(true);
    connect(&mSettleLimit, &QTimer::timeout, this, [this] { setSettling(false); });
    connect(mPage, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo& info) {
        switch (info.status()) {
        case QWebEngineLoadingInfo::LoadStartedStatus:
            // The engine tells of a start even for a navigation the delegate refused.
            if (!mLoading && info.url() == mRefusedUrl)
                mRefusedNavigationShown = true;
            else
                loadStarted();
            break;
        case QWebEngineLoadingInfo::LoadSucceededStatus:
            loadEnded(true, {});
            break;
        case QWebEngineLoadingInfo::LoadStoppedStatus:
        case QWebEngineLoadingInfo::LoadFailedStatus:
            if (mRefusedNavigationShown) {
                mRefusedNavigationShown = false;
                mRefusedUrl.clear();
                break;
            }
            if (info.status() == QWebEngineLoadingInfo::LoadStoppedStatus || info.url() == mRefusedUrl)
                mQuietEnd = true;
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
    mLoading = false;
    setSettling(false);
    endExpectedNavigation();
    // The engine answers a script still running with the page's end; that must reach this view
    // while it is still whole, not from the base class's destructor.
    delete std::exchange(mPage, nullptr);
}

void WebView::setDelegate(WebViewDelegate* delegate)
{
    mDelegate = delegate;
}

void WebView::loadRequest(const QUrl& url)
{
    mOwnLoadPending = true;
    mRefusedUrl.clear();
    mPage->load(url);
}

void WebView::loadHTMLString(const QString& html, const QUrl& baseUrl)
{
    mOwnLoadPending = true;
    mRefusedUrl.clear();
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
    endExpectedNavigation();
    if (!mDelegate || mDelegate->webViewShouldStartLoadWithRequest(*this, url, type)) {
        mRefusedUrl.clear();
        return true;
    }
    mRefusedUrl = url;
    return false;
}

void WebView::loadStarted()
{
    if (!mLoading) {
        setSettling(false);
        mPictureBeforeLoad = surfacePicture();
    }
    setLoading(true);
    if (mDelegate)
        mDelegate->webViewDidStartLoad(*this);
}

void WebView::loadEnded(bool succeeded, const QString& errorDescription)
{
    const bool quiet = mQuietEnd;
    mQuietEnd = false;
    mRefusedUrl.clear();
    setLoading(false);
    if (succeeded)
        settle();
    if (!mDelegate)
        return;
    if (succeeded)
        mDelegate->webViewDidFinishLoad(*this);
    else if (!quiet)
        mDelegate->webViewDidFailLoadWithError(*this, errorDescription);
}

void WebView::setLoading(bool loading)
{
    mLoading = loading;
    updatePendingWork();
}

// The engine tells of a finished load before the page's picture has travelled from its renderer
// to the view; screenshots and the automation want what a user would see, so the view stays
// busy until the page has painted and the view's picture differs from the one before the load.
void WebView::settle()
{
    if (!isVisible())
        return;
    setSettling(true);
    mSettleLimit.start(kSettleLimitMs);
    askWhetherPainted();
}

QImage WebView::surfacePicture() const
{
    return mEngine->isVisible() ? mEngine->grab().toImage() : QImage();
}

void WebView::askWhetherPainted()
{
    if (mPainted) {
        // A picture that differs from the one before the load and holds still for one retry.
        const QImage picture = surfacePicture();
        if (picture.isNull() || (picture != mPictureBeforeLoad && picture == mLastPicture)) {
            setSettling(false);
            return;
        }
        mLastPicture = picture;
        mSettleRetry.start(kPaintedRetryMs);
        return;
    }
    const QPointer<WebView> self(this);
    mPage->runJavaScript(QStringLiteral("document.readyState === 'complete' && performance.getEntriesByType('paint').length > 0"),
        [self](const QVariant& painted) {
            if (!self || !self->mSettling)
                return;
            self->mPainted = painted.toBool();
            if (self->mPainted)
                self->askWhetherPainted();
            else
                self->mSettleRetry.start(kPaintedRetryMs);
        });
}

void WebView::setSettling(bool settling)
{
    mSettling = settling;
    mPainted = false;
    if (!settling) {
        mSettleRetry.stop();
        mSettleLimit.stop();
        mPictureBeforeLoad = {};
        mLastPicture = {};
    }
    updatePendingWork();
}

void WebView::expectNavigation(int boundMs)
{
    if (!mExpectedNavigation.isActive())
        PendingWork::begin();
    mExpectedNavigation.start(boundMs);
}

void WebView::endExpectedNavigation()
{
    if (!mExpectedNavigation.isActive())
        return;
    mExpectedNavigation.stop();
    PendingWork::end();
}

void WebView::updatePendingWork()
{
    const bool pending = mLoading || mSettling;
    if (pending == mCountedAsPending)
        return;
    mCountedAsPending = pending;
    if (pending)
        PendingWork::begin();
    else
        PendingWork::end();
}

}
