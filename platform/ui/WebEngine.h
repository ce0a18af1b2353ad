#pragma once

#include <QString>
#include <QUrl>
#include <QVariant>
#include <functional>
#include <memory>

class QWidget;

namespace platform {

enum class WebNavigationType { LinkClicked, FormSubmitted, BackForward, Reload, FormResubmitted, Redirect, Other };

enum class WebLoadStatus { Started, Succeeded, Stopped, Failed };

// What the browser engine tells the web view that holds it, on the main thread.
class WebEngineClient {
public:
    virtual ~WebEngineClient() = default;
    // Every navigation of the main frame; `typed` for a load the view started itself.
    virtual bool engineShouldStart(const QUrl& url, WebNavigationType type, bool typed) = 0;
    // A link clicked inside a sub-frame: whether the frame may follow it.
    virtual bool engineShouldFollowFrameLink(const QUrl& url) = 0;
    // The user's click asked for a new window, which is never shown: this is its navigation, for
    // the client to load in the main frame or not at all. A window that a script opens without a
    // click is refused by the engine and never gets here.
    virtual void engineWindowRequested(const QUrl& url, WebNavigationType type) = 0;
    // The main frame's document of the load in progress has arrived whole and is shown (its
    // DOMContentLoaded); pictures and other late parts may still be loading.
    virtual void engineMainDocumentArrived() = 0;
    // The PEM file of certificates trusted besides the system's authorities; empty for none.
    virtual QString engineTrustedCertificatesFile() const = 0;
    virtual void engineLoadingChanged(WebLoadStatus status, const QUrl& url, const QString& errorDescription) = 0;
};

// The browser engine behind platform::WebView. It lives in a module of its own, loaded when the
// first web view is made: the engine's libraries are tens of MB that a start without a web
// page would map and relocate for nothing.
class WebEngine {
public:
    virtual ~WebEngine() = default;
    // The engine's view, a child of the parent it was made with, and the widget that takes its mouse.
    virtual QWidget* widget() const = 0;
    virtual QWidget* inputTarget() const = 0;
    virtual void load(const QUrl& url) = 0;
    virtual void setHtml(const QString& html, const QUrl& baseUrl) = 0;
    virtual void stop() = 0;
    virtual QUrl url() const = 0;
    virtual void runJavaScript(const QString& script, std::function<void(const QVariant&)> resultCallback) = 0;
};

// Loads the engine's module on first use; a module that cannot be loaded ends the program, as a
// missing library would at its start.
std::unique_ptr<WebEngine> createWebEngine(WebEngineClient& client, QWidget* parent);

}
