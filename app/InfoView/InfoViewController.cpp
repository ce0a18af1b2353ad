/*
 * Loads the information URL from settings into a web view and shows a spinner until the load
 * finishes or fails. A failure also raises an alert. Tapped http links open in the system browser,
 * while other tapped links are blocked. The destructor clears the web view's delegate and deletes
 * any failure alerts still alive.
 */
#include "InfoView/InfoViewController.h"

#include "platform/core/Settings.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Application.h"
#include "platform/ui/InterfaceLoader.h"

InfoViewController::InfoViewController()
    : platform::ViewController(QStringLiteral("InfoView"))
{
}

InfoViewController::~InfoViewController()
{
    // Cleared so that the web view cannot call back into a controller that has been destroyed.
    if (mWebView)
        mWebView->setDelegate(nullptr);
    for (const QPointer<platform::AlertView>& alert : mFailureAlerts)
        delete alert.data();
}

void InfoViewController::bindInterface(platform::InterfaceBinding& b)
{
    b.outlet(QStringLiteral("mWebView"), mWebView);
    b.outlet(QStringLiteral("mActivity"), mActivity);
    b.action(QStringLiteral("doneClicked"), [this](QObject* s) { doneClicked(s); });
}

void InfoViewController::viewDidLoad()
{
    platform::ViewController::viewDidLoad();
    mWebView->loadRequest(QUrl(platform::Settings::string(QStringLiteral("infoPageURL"))));
    mWebView->setDelegate(this);
    mActivity->setCenter(view()->rect().center());
    mActivity->setHidden(false);
    mActivity->startAnimating();
}

bool InfoViewController::shouldAutorotateToInterfaceOrientation(platform::InterfaceOrientation)
{
    return false;
}

bool InfoViewController::webViewShouldStartLoadWithRequest(platform::WebView&, const QUrl& url, platform::WebNavigationType type)
{
    // Loads that do not come from a link tap, such as the first request, go ahead inside the web
    // view.
    if (type != platform::WebNavigationType::LinkClicked)
        return true;
    // Tapped links that are not http are dropped, because false is returned either way.
    if (url.scheme() == QLatin1String("http"))
        platform::Application::shared()->openURL(url);
    return false;
}

void InfoViewController::webViewDidFinishLoad(platform::WebView&)
{
    mActivity->setHidden(true);
}

void InfoViewController::webViewDidFailLoadWithError(platform::WebView&, const QString&)
{
    mActivity->setHidden(true);
    platform::AlertView* alert = platform::AlertView::create(QStringLiteral("ERROR"),
        QStringLiteral("Please connect to the Internet"), this, QStringLiteral("OK"));
    mFailureAlerts.append(alert);
    alert->show();
}

// Nothing to do: the alert has only the OK button.
void InfoViewController::alertViewClickedButtonAtIndex(platform::AlertView&, int)
{
}

void InfoViewController::doneClicked(QObject*)
{
    // Loading stops before the screen closes.
    mWebView->stopLoading();
    dismissModalViewControllerAnimated(true);
}
