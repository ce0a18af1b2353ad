#include "platform/ui/WebView.h"

#include "platform/core/PendingWork.h"
#include "platform/core/Settings.h"

#include <QPointer>
#include <QVBoxLayout>
#include <algorithm>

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

// A page with its pictures takes seconds over a slow link; one that has not finished in half a
// minute is not going to, and the user has watched the spinner long enough.
constexpr double kLoadLimitSeconds = 30;
constexpr double kLongestLoadLimitSeconds = 24 * 3600;

int loadLimitMs()
{
    const double seconds = Settings::value(QStringLiteral("webViewLoadTimeout")).toDouble(kLoadLimitSeconds);
    return int(std::clamp(seconds > 0 ? seconds : kLoadLimitSeconds, 0.001, kLongestLoadLimitSeconds) * 1000);
}

}

WebView::WebView(QWidget* parent)
    : QWidget(parent)
    , mEngine(createWebEngine(*this, this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(mEngine->widget());
    mSettleRetry.setSingleShot(true);
    mExpectedNavigation.setSingleShot(true);
    connect(&mExpectedNavigation, &QTimer::timeout, this, [] { PendingWork::end(); });
    connect(&mSettleRetry, &QTimer::timeout, this, &WebView::askWhetherPainted);
    mSettleLimit.setSingleShot(true);
    connect(&mSettleLimit, &QTimer::timeout, this, [this] { setSettling(false); });
    mLoadLimit.setSingleShot(true);
    connect(&mLoadLimit, &QTimer::timeout, this, &WebView::loadTimedOut);
}

void WebView::engineLoadingChanged(WebLoadStatus status, const QUrl& url, const QString& errorDescription)
{
    if (status == WebLoadStatus::Started) {
        mEngineEndOwed = false;
        // The engine tells of a start even for a navigation the delegate refused.
        if (!mLoading && url == mRefusedUrl)
            mRefusedNavigationShown = true;
        else
            loadStarted();
        return;
    }
    if (mRefusedNavigationShown) {
        mRefusedNavigationShown = false;
        mRefusedUrl.clear();
        return;
    }
    if (mEngineEndOwed) {
        mEngineEndOwed = false;
        return;
    }
    // After a stopped load the engine may end the next one without telling of its start.
    if (!mLoading && mRequested)
        loadStarted();
    if (status == WebLoadStatus::Stopped || url == mRefusedUrl)
        mQuietEnd = true;
    loadEnded(status == WebLoadStatus::Succeeded, errorDescription);
}

WebView::~WebView()
{
    mDelegate = nullptr;
    // The engine reports nothing on its way out, and takes its page with it while this view is
    // still whole: a script still running is answered when its page ends.
    mEngine.reset();
    mLoading = false;
    mRequested = false;
    setSettling(false);
    endExpectedNavigation();
}

void WebView::setDelegate(WebViewDelegate* delegate)
{
    mDelegate = delegate;
}

void WebView::loadRequest(const QUrl& url)
{
    mOwnLoadPending = true;
    mRefusedUrl.clear();
    loadRequested();
    mEngine->load(url);
}

void WebView::loadHTMLString(const QString& html, const QUrl& baseUrl)
{
    mOwnLoadPending = true;
    mRefusedUrl.clear();
    loadRequested();
    mEngine->setHtml(html, baseUrl);
}

void WebView::stopLoading()
{
    if (mLoading)
        mQuietEnd = true;
    mRequested = false;
    mLoadLimit.stop();
    updatePendingWork();
    mEngine->stop();
}

QUrl WebView::url() const
{
    return mEngine->url();
}

void WebView::runJavaScript(const QString& script, std::function<void(const QVariant&)> resultCallback)
{
    mEngine->runJavaScript(script, std::move(resultCallback));
}

bool WebView::engineShouldStart(const QUrl& url, WebNavigationType type, bool typed)
{
    if (mOwnLoadPending && typed) {
        mOwnLoadPending = false;
        return true;
    }
    if (!delegateAllows(url, type)) {
        mRefusedUrl = url;
        return false;
    }
    mRefusedUrl.clear();
    // A redirect goes on with the load in progress; anything else is a new load.
    if (type != WebNavigationType::Redirect)
        loadRequested();
    return true;
}

bool WebView::engineShouldFollowFrameLink(const QUrl& url)
{
    return delegateAllows(url, WebNavigationType::LinkClicked);
}

void WebView::engineWindowRequested(const QUrl& url, WebNavigationType type)
{
    // A window opened empty for its opener's script to fill is not a navigation anyone chose.
    if (url.isEmpty() || url == QUrl(QStringLiteral("about:blank"))) {
        endExpectedNavigation();
        return;
    }
    if (delegateAllows(url, type))
        loadRequest(url);
}

void WebView::engineMainDocumentArrived()
{
    if (mLoading)
        mDocumentArrived = true;
}

QString WebView::engineTrustedCertificatesFile() const
{
    return Settings::string(QStringLiteral("caFile"));
}

bool WebView::delegateAllows(const QUrl& url, WebNavigationType type)
{
    endExpectedNavigation();
    return !mDelegate || mDelegate->webViewShouldStartLoadWithRequest(*this, url, type);
}

// A load asked for while another is in progress takes that one's place: the engine tells of no
// new start then, and of one end for both.
void WebView::loadRequested()
{
    mRequested = !mLoading;
    mEngineEndOwed = false;
    mDocumentArrived = false;
    mLoadLimit.start(loadLimitMs());
    updatePendingWork();
}

// The engine is told to stop, but the load ends here and now, whatever the engine makes of it.
// A page whose document has arrived is on screen already: what is cut off is only its late parts,
// and the load has finished as far as anyone reading the page is concerned.
void WebView::loadTimedOut()
{
    const bool shown = mDocumentArrived;
    mRequested = false;
    mOwnLoadPending = false;
    mEngineEndOwed = mLoading;
    mEngine->stop();
    mQuietEnd = false;
    loadEnded(shown, shown ? QString() : tr("The page did not finish loading in time."));
}

void WebView::loadStarted()
{
    if (!mLoading) {
        setSettling(false);
        mPictureBeforeLoad = surfacePicture();
    }
    // A load the page started itself is timed from here; one asked for, from when it was asked.
    if (!mRequested)
        mLoadLimit.start(loadLimitMs());
    mRequested = false;
    setLoading(true);
    if (mDelegate)
        mDelegate->webViewDidStartLoad(*this);
}

void WebView::loadEnded(bool succeeded, const QString& errorDescription)
{
    const bool quiet = mQuietEnd;
    mQuietEnd = false;
    mDocumentArrived = false;
    mRefusedUrl.clear();
    mLoadLimit.stop();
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
    QWidget* view = mEngine->widget();
    return view->isVisible() ? view->grab().toImage() : QImage();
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
    mEngine->runJavaScript(QStringLiteral("document.readyState === 'complete' && performance.getEntriesByType('paint').length > 0"),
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
    const bool pending = mRequested || mLoading || mSettling;
    if (pending == mCountedAsPending)
        return;
    mCountedAsPending = pending;
    if (pending)
        PendingWork::begin();
    else
        PendingWork::end();
}

}
