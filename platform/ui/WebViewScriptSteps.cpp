#include "platform/ui/WebViewScriptSteps.h"

#include "platform/core/PendingWork.h"
#include "platform/ui/ScriptRunner.h"
#include "platform/ui/UiQuery.h"
#include "platform/ui/WebView.h"

#include <QApplication>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <memory>
#include <optional>

namespace platform {
namespace {

constexpr int kLookupTimeoutMs = 20000;
constexpr int kRetryMs = 20;

// Finds the first link whose visible text (white space collapsed) is the text asked for, in the
// page or in a frame of the page's own origin, brings it into view and answers the centre of its
// first box in the view's coordinates. Until the page has painted, the engine drops mouse input,
// so it answers "unpainted" then. The link then tells the page when a click reaches it.
const char* kFindLinkScript = R"JS(
(function (wanted) {
    if (document.readyState !== 'complete' || performance.getEntriesByType('paint').length === 0)
        return 'unpainted';
    function find(doc) {
        for (const link of doc.querySelectorAll('a[href]')) {
            if (link.innerText.replace(/\s+/g, ' ').trim() === wanted && link.getClientRects().length > 0)
                return link;
        }
        for (const frame of doc.querySelectorAll('iframe, frame')) {
            const inner = frame.contentDocument;
            const found = inner && find(inner);
            if (found)
                return found;
        }
        return null;
    }
    function centre(link) {
        const box = link.getClientRects()[0];
        let x = box.left + box.width / 2, y = box.top + box.height / 2;
        for (let frame = link.ownerDocument.defaultView.frameElement; frame; frame = frame.ownerDocument.defaultView.frameElement) {
            const frameBox = frame.getBoundingClientRect();
            x += frameBox.left + frame.clientLeft;
            y += frameBox.top + frame.clientTop;
        }
        return [x, y];
    }
    const link = find(document);
    if (!link)
        return null;
    let point = centre(link);
    if (point[0] < 0 || point[1] < 0 || point[0] >= window.innerWidth || point[1] >= window.innerHeight) {
        link.scrollIntoView({ block: 'center', inline: 'center' });
        point = centre(link);
    }
    window.tavikClickSeen = false;
    link.addEventListener('click', () => { window.tavikClickSeen = true; }, { capture: true, once: true });
    return point;
})(%1)
)JS";

std::optional<QPointF> findLink(WebView& webView, const QString& text)
{
    const QString literal = QString::fromUtf8(QJsonDocument(QJsonArray { text }).toJson(QJsonDocument::Compact));
    const QString script = QString::fromLatin1(kFindLinkScript).arg(literal.mid(1, literal.size() - 2));

    // The lookup runs in the page's process and may answer after this gives up, so the answer
    // goes to state shared with the callback. The run stays busy meanwhile, so the next step
    // does not start.
    struct Lookup {
        QEventLoop loop;
        QTimer retry;
        std::optional<QPointF> found;
        bool done { false };
    };
    PendingWork::Scope busy;
    auto lookup = std::make_shared<Lookup>();
    lookup->retry.setSingleShot(true);
    const std::weak_ptr<Lookup> weak = lookup;
    const QPointer<WebView> view(&webView);
    const auto ask = [view, script, weak] {
        if (!view)
            return;
        view->runJavaScript(script, [weak](const QVariant& result) {
            const std::shared_ptr<Lookup> state = weak.lock();
            if (!state || state->done)
                return;
            if (result.toString() == QLatin1String("unpainted")) {
                state->retry.start(kRetryMs);
                return;
            }
            const QVariantList point = result.toList();
            if (point.size() == 2)
                state->found = QPointF(point.at(0).toDouble(), point.at(1).toDouble());
            state->done = true;
            state->loop.quit();
        });
    };
    QObject::connect(&lookup->retry, &QTimer::timeout, &lookup->loop, ask);
    QTimer::singleShot(kLookupTimeoutMs, &lookup->loop, [weak] {
        if (const std::shared_ptr<Lookup> state = weak.lock()) {
            state->done = true;
            state->loop.quit();
        }
    });
    ask();
    lookup->loop.exec();
    return lookup->found;
}

void clickAt(QWidget* target, const QPointF& local)
{
    const QPointF global(target->mapToGlobal(local));
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(target, &release);
}

QString link(const QStringList& args)
{
    if (args.size() < 2)
        return QStringLiteral("link needs a web view's name and a link's text");
    const QString name = args.first();
    auto* webView = qobject_cast<WebView*>(ui::findControl(name));
    if (!webView)
        return QStringLiteral("no web view named %1").arg(name);
    if (!webView->isVisible() || !ui::receivesTouches(webView))
        return QStringLiteral("the web view %1 is not on screen").arg(name);
    return clickLink(*webView, args.mid(1).join(QLatin1Char(' ')));
}

}

// A link that leads nowhere (a refused scheme) never asks for a navigation: once the page has
// seen the click, wait this long for it. A page that keeps the click from the link is given up
// on after the longer bound.
constexpr int kClickAnswerBoundMs = 1000;
constexpr int kClickSeenBoundMs = 20000;

namespace {

// Asks the page until it has seen the click, then gives the navigation its last bound.
void awaitClickSeen(const QPointer<WebView>& view)
{
    if (!view || !view->expectsNavigation())
        return;
    view->runJavaScript(QStringLiteral("window.tavikClickSeen === true"), [view](const QVariant& seen) {
        if (!view || !view->expectsNavigation())
            return;
        if (seen.toBool())
            view->expectNavigation(kClickAnswerBoundMs);
        else
            QTimer::singleShot(kRetryMs, view, [view] { awaitClickSeen(view); });
    });
}

}

QString clickLink(WebView& webView, const QString& text)
{
    const std::optional<QPointF> centre = findLink(webView, text);
    if (!centre)
        return QStringLiteral("no link \"%1\" shows in the web view %2").arg(text, webView.objectName());
    webView.expectNavigation(kClickSeenBoundMs);
    clickAt(webView.inputTarget(), *centre);
    awaitClickSeen(&webView);
    return {};
}

void registerWebViewScriptSteps()
{
    ScriptRunner::registerStep(QStringLiteral("link"), link);
}

}
