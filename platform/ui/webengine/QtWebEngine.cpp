#include "platform/ui/WebEngine.h"
#include "platform/ui/webengine/ChainVerification.h"

#include <QUuid>
#include <QWebEngineCertificateError>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineView>

namespace platform {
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

WebLoadStatus loadStatus(QWebEngineLoadingInfo::LoadStatus status)
{
    switch (status) {
    case QWebEngineLoadingInfo::LoadStartedStatus:
        return WebLoadStatus::Started;
    case QWebEngineLoadingInfo::LoadSucceededStatus:
        return WebLoadStatus::Succeeded;
    case QWebEngineLoadingInfo::LoadStoppedStatus:
        return WebLoadStatus::Stopped;
    case QWebEngineLoadingInfo::LoadFailedStatus:
        break;
    }
    return WebLoadStatus::Failed;
}

// The engine's page, which hands every main-frame navigation, every link clicked in a sub-frame
// and every new window's navigation to the client. Only a user's click opens a window.
class ClientPage : public QWebEnginePage {
public:
    ClientPage(WebEngineClient& client, QObject* parent)
        : QWebEnginePage(parent)
        , mClient(&client)
        , mDocumentArrivedNote(QUuid::createUuid().toString(QUuid::Id128))
    {
        connect(this, &QWebEnginePage::certificateError, this, &ClientPage::decideOnCertificate);
        settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
        // The page's own scripts live in another world: they neither see this one nor know the note.
        QWebEngineScript documentArrived;
        documentArrived.setInjectionPoint(QWebEngineScript::DocumentReady);
        documentArrived.setWorldId(QWebEngineScript::ApplicationWorld);
        documentArrived.setRunsOnSubFrames(false);
        documentArrived.setSourceCode(QStringLiteral("console.debug('%1');").arg(mDocumentArrivedNote));
        scripts().insert(documentArrived);
    }

    void forgetClient() { mClient = nullptr; }
    WebEngineClient* client() const { return mClient; }

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override
    {
        if (!mClient)
            return true;
        if (isMainFrame)
            return mClient->engineShouldStart(url, navigationType(type), type == NavigationTypeTyped);
        return type != NavigationTypeLinkClicked || mClient->engineShouldFollowFrameLink(url);
    }

    QWebEnginePage* createWindow(WebWindowType) override;

    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message, int line,
        const QString& source) override
    {
        if (message == mDocumentArrivedNote) {
            if (mClient)
                mClient->engineMainDocumentArrived();
            return;
        }
        QWebEnginePage::javaScriptConsoleMessage(level, message, line, source);
    }

private:
    // The system's authorities have refused the chain; the client's own certificates may still
    // vouch for it. Any other fault (a wrong name, an expired certificate) stays refused.
    void decideOnCertificate(QWebEngineCertificateError error)
    {
        if (mClient && error.type() == QWebEngineCertificateError::CertificateAuthorityInvalid && error.isOverridable()
            && chainVerifiesAgainst(error.certificateChain(), error.url().host(), mClient->engineTrustedCertificatesFile()))
            error.acceptCertificate();
        else
            error.rejectCertificate();
    }

    WebEngineClient* mClient;
    // What the script injected into every main-frame document writes to the console once that
    // document has arrived.
    QString mDocumentArrivedNote;
};

// The page a new window would show. It is never shown and loads nothing: its first navigation
// goes to the client, and the page goes.
class WindowRequestPage : public QWebEnginePage {
public:
    explicit WindowRequestPage(ClientPage& opener)
        : QWebEnginePage(opener.profile(), &opener)
        , mOpener(&opener)
    {
    }

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override
    {
        if (!isMainFrame || mAsked)
            return false;
        mAsked = true;
        deleteLater();
        if (WebEngineClient* client = mOpener->client())
            client->engineWindowRequested(url, navigationType(type));
        return false;
    }

private:
    ClientPage* mOpener;
    bool mAsked { false };
};

QWebEnginePage* ClientPage::createWindow(WebWindowType)
{
    return new WindowRequestPage(*this);
}

class QtWebEngine final : public WebEngine {
public:
    QtWebEngine(WebEngineClient& client, QWidget* parent)
        : mView(new QWebEngineView(parent))
        , mPage(new ClientPage(client, mView))
    {
        mView->setPage(mPage);
        mLoading = QObject::connect(mPage, &QWebEnginePage::loadingChanged, mPage, [&client](const QWebEngineLoadingInfo& info) {
            client.engineLoadingChanged(loadStatus(info.status()), info.url(), info.errorString());
        });
    }

    // The view belongs to the parent widget. The page goes with the engine, so that the answers
    // it owes to scripts still running arrive while the client is whole; it reports nothing else.
    ~QtWebEngine() override
    {
        QObject::disconnect(mLoading);
        mPage->forgetClient();
        delete mPage;
    }

    QWidget* widget() const override { return mView; }
    QWidget* inputTarget() const override { return mView->focusProxy() ? mView->focusProxy() : mView; }
    void load(const QUrl& url) override { mPage->load(url); }
    void setHtml(const QString& html, const QUrl& baseUrl) override { mPage->setHtml(html, baseUrl); }
    void stop() override { mPage->triggerAction(QWebEnginePage::Stop); }
    QUrl url() const override { return mPage->url(); }

    void runJavaScript(const QString& script, std::function<void(const QVariant&)> resultCallback) override
    {
        mPage->runJavaScript(script, resultCallback);
    }

private:
    QWebEngineView* mView;
    ClientPage* mPage;
    QMetaObject::Connection mLoading;
};

}
}

extern "C" Q_DECL_EXPORT platform::WebEngine* tavikCreateWebEngine(platform::WebEngineClient& client, QWidget* parent)
{
    return new platform::QtWebEngine(client, parent);
}
