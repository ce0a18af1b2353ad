/*
 * Shows a sign-in page in a web view and watches its navigations for the callback address.
 * SignInScreen builds the close button, the title and the web view, and starts loading once the
 * view has loaded. Its delegate hook refuses any navigation that leadsTo the callback and, later
 * on the main thread, ends the screen with done. Both that path and the close button go through
 * end, which runs at most once, detaches the web view, dismisses the page and then runs the one
 * report it was given.
 */
#include "platform/sharing/SignInPage.h"

#include "platform/core/MainThread.h"
#include "platform/sharing/FormButton.h"
#include "platform/sharing/Localization.h"
#include "platform/sharing/ModalPresenter.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/WebView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace platform {
namespace {

int portOf(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.port(scheme == QLatin1String("https") ? 443 : scheme == QLatin1String("http") ? 80 : -1);
}

QString pathOf(const QUrl& url)
{
    const QString path = url.path(QUrl::FullyDecoded);
    return path.isEmpty() ? QStringLiteral("/") : path;
}

class SignInScreen : public ViewController, public WebViewDelegate {
public:
    SignInScreen(QUrl start, QUrl callback, std::function<void(const QUrl&)> done, std::function<void()> cancelled)
        : mStart(std::move(start))
        , mCallback(std::move(callback))
        , mDone(std::move(done))
        , mCancelled(std::move(cancelled))
    {
    }
    ~SignInScreen() override
    {
        // The QPointer is non-null only while the web view still exists; clearing its delegate
        // stops it from pointing at this screen.
        if (mWebView)
            mWebView->setDelegate(nullptr);
    }

    bool webViewShouldStartLoadWithRequest(WebView&, const QUrl& url, WebNavigationType) override
    {
        if (!SignInPage::leadsTo(url, mCallback))
            return true;
        // Out of the engine's own call before the page goes away.
        QPointer<SignInScreen> self(this);
        // The QPointer turns the deferred call into nothing if the screen was deleted in between.
        runOnMain([self, url] {
            if (self)
                self->end([done = std::move(self->mDone), url] { if (done) done(url); });
        });
        // False keeps the web view from loading the callback address itself.
        return false;
    }

protected:
    QWidget* loadView() override
    {
        auto* view = new QWidget;
        view->setObjectName(QStringLiteral("signInPage"));
        view->setAutoFillBackground(true);
        auto* close = makeFormButton(QStringLiteral("mCloseButton"), localizedString(QStringLiteral("Close")), view);
        auto* title = new QLabel(localizedString(QStringLiteral("Sign In")), view);
        title->setObjectName(QStringLiteral("mTitleLabel"));
        title->setAlignment(Qt::AlignCenter);
        mWebView = new WebView(view);
        mWebView->setObjectName(QStringLiteral("mWebView"));

        auto* topBar = new QHBoxLayout;
        topBar->addWidget(close);
        topBar->addWidget(title, 1);
        auto* layout = new QVBoxLayout(view);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addLayout(topBar);
        layout->addWidget(mWebView, 1);
        connect(close, &QPushButton::clicked, this, [this] {
            end([cancelled = std::move(mCancelled)] { if (cancelled) cancelled(); });
        });
        return view;
    }

    void viewDidLoad() override
    {
        ViewController::viewDidLoad();
        mWebView->setDelegate(this);
        mWebView->loadRequest(mStart);
    }

private:
    void end(const std::function<void()>& report)
    {
        if (mEnded)
            return;
        mEnded = true;
        mWebView->setDelegate(nullptr);
        mWebView->stopLoading();
        // Only the page closes: a holder below it stays for the screen that comes next.
        if (ViewController* below = parentViewController())
            below->dismissModalViewControllerAnimated(true);
        report();
    }

    QUrl mStart;
    QUrl mCallback;
    std::function<void(const QUrl&)> mDone;
    std::function<void()> mCancelled;
    QPointer<WebView> mWebView;
    bool mEnded { false };
};

}

bool SignInPage::leadsTo(const QUrl& url, const QUrl& callback)
{
    return url.isValid() && callback.isValid() && url.scheme().compare(callback.scheme(), Qt::CaseInsensitive) == 0
        && url.host().compare(callback.host(), Qt::CaseInsensitive) == 0 && portOf(url) == portOf(callback)
        && pathOf(url) == pathOf(callback);
}

void SignInPage::present(const QUrl& start, const QUrl& callback, std::function<void(const QUrl& reached)> done,
    std::function<void()> cancelled)
{
    ModalPresenter::present(std::make_unique<SignInScreen>(start, callback, std::move(done), std::move(cancelled)), true);
}

}
