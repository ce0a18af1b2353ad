#pragma once

#include "platform/ui/AlertView.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/WebView.h"

#include <QList>
#include <QPointer>

namespace platform {
class ActivityIndicatorView;
}

// The information screen: the maker's information page in a web view, whose tapped links go to
// the browser. Presented by the main screen; the Done control closes it.
class InfoViewController : public platform::ViewController,
                           public platform::WebViewDelegate,
                           public platform::AlertViewDelegate {
    Q_OBJECT

public:
    InfoViewController();
    ~InfoViewController() override;

    void viewDidLoad() override;
    bool shouldAutorotateToInterfaceOrientation(platform::InterfaceOrientation orientation) override;

    bool webViewShouldStartLoadWithRequest(platform::WebView& webView, const QUrl& url, platform::WebNavigationType type) override;
    void webViewDidFinishLoad(platform::WebView& webView) override;
    void webViewDidFailLoadWithError(platform::WebView& webView, const QString& description) override;
    void alertViewClickedButtonAtIndex(platform::AlertView& alert, int buttonIndex) override;

    void doneClicked(QObject* sender);

protected:
    void bindInterface(platform::InterfaceBinding& binding) override;

private:
    platform::WebView* mWebView { nullptr };
    platform::ActivityIndicatorView* mActivity { nullptr };
    // The failure alerts report to this screen, so they go when the screen goes.
    QList<QPointer<platform::AlertView>> mFailureAlerts;
};
