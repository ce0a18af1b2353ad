#pragma once

#include "platform/ui/WebEngine.h"

#include <QImage>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <QWidget>
#include <memory>

namespace platform {

class WebView;

// Told on the main thread. Default implementations do nothing / allow.
class WebViewDelegate {
public:
    virtual ~WebViewDelegate() = default;
    // false: the navigation is not loaded (nothing is fetched from `url`). Asked for every
    // navigation of the main frame, redirects (type Redirect) included; not for the first
    // load that loadRequest()/loadHTMLString() starts itself.
    virtual bool webViewShouldStartLoadWithRequest(WebView& webView, const QUrl& url, WebNavigationType type);
    virtual void webViewDidStartLoad(WebView& webView);
    virtual void webViewDidFinishLoad(WebView& webView);
    virtual void webViewDidFailLoadWithError(WebView& webView, const QString& description);
};

// A real browser engine (Qt WebEngine) in a widget. A load counts as pending work
// (platform/core/PendingWork.h) from the moment it is asked for (loadRequest(), loadHTMLString(),
// a navigation the delegate allowed) until it ends, so the script step `wait` waits for it; so
// does, while the view is shown, the time until a loaded page's picture has reached the screen.
// A main-frame load that has not finished within the setting "webViewLoadTimeout" (seconds) is
// stopped. It is reported as a failure unless its document had arrived and was shown: then only
// late parts (a slow picture) are cut off, and the load is reported as finished.
// A load ended by stopLoading(), or a navigation the delegate refused, is not reported as a
// failure: nothing went wrong that the delegate did not ask for. A refused navigation is not
// reported as started either. A link clicked inside a frame, and a new window that a click asks
// for, are asked of the delegate too; a new window is never shown: allowed, its page loads here.
// A window that a page's script opens without a click is refused outright.
// Besides the system's authorities, the certificates in the file the setting "caFile" names are
// trusted, as the HTTP client trusts them.
class WebView : public QWidget, private WebEngineClient {
    Q_OBJECT

public:
    explicit WebView(QWidget* parent = nullptr);
    ~WebView() override;

    void setDelegate(WebViewDelegate* delegate); // not owned; setDelegate(nullptr) stops every report
    WebViewDelegate* delegate() const { return mDelegate; }

    void loadRequest(const QUrl& url);
    void loadHTMLString(const QString& html, const QUrl& baseUrl = {});
    void stopLoading();
    bool isLoading() const { return mLoading; }
    QUrl url() const;

    // For the automation: the widget that takes the page's mouse, and a script run in the page.
    QWidget* inputTarget() const { return mEngine->inputTarget(); }
    void runJavaScript(const QString& script, std::function<void(const QVariant&)> resultCallback);
    // Counts as pending work until the page asks for its next navigation, or `boundMs` passes:
    // a click's effect comes back from the engine's own process some time after the click.
    // Asked again while it waits, it waits `boundMs` from then.
    void expectNavigation(int boundMs);
    bool expectsNavigation() const { return mExpectedNavigation.isActive(); }

private:
    bool engineShouldStart(const QUrl& url, WebNavigationType type, bool typed) override;
    bool engineShouldFollowFrameLink(const QUrl& url) override;
    void engineWindowRequested(const QUrl& url, WebNavigationType type) override;
    void engineMainDocumentArrived() override;
    QString engineTrustedCertificatesFile() const override;
    void engineLoadingChanged(WebLoadStatus status, const QUrl& url, const QString& errorDescription) override;
    bool delegateAllows(const QUrl& url, WebNavigationType type);
    void loadRequested();
    void loadTimedOut();
    void loadStarted();
    void loadEnded(bool succeeded, const QString& errorDescription);
    void setLoading(bool loading);
    void settle();
    void askWhetherPainted();
    QImage surfacePicture() const;
    void setSettling(bool settling);
    void updatePendingWork();
    void endExpectedNavigation();

    std::unique_ptr<WebEngine> mEngine;
    WebViewDelegate* mDelegate { nullptr };
    bool mLoading { false };
    // The page has loaded and the view waits for its first picture.
    bool mSettling { false };
    bool mPainted { false };
    bool mCountedAsPending { false };
    QImage mPictureBeforeLoad;
    QImage mLastPicture;
    QTimer mSettleRetry;
    QTimer mSettleLimit;
    QTimer mExpectedNavigation;
    QTimer mLoadLimit;
    // A load was asked for and the engine has not told of its start yet.
    bool mRequested { false };
    // The engine still owes the end of a load that this view has already ended.
    bool mEngineEndOwed { false };
    // The next navigation is the load that loadRequest()/loadHTMLString() started itself.
    bool mOwnLoadPending { false };
    // The load in progress was stopped, so its end is not a failure.
    bool mQuietEnd { false };
    // The document of the load in progress has arrived; only its late parts are still loading.
    bool mDocumentArrived { false };
    // The last navigation the delegate refused; the engine still tells of its start and end.
    QUrl mRefusedUrl;
    bool mRefusedNavigationShown { false };
};

}
