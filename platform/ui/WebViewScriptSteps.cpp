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

// Finds the first link whose visible text (white space collapsed) is the text asked for,
// brings it into view and answers the centre of its first box in the view's coordinates.
// Until the page has painted, the engine drops mouse input, so it answers "unpainted" then.
const char* kFindLinkScript = R"JS(
(function (wanted) {
    if (document.readyState !== 'complete' || performance.getEntriesByType('paint').length === 0)
        return 'unpainted';
    for (const link of document.querySelectorAll('a[href]')) {
        if (link.innerText.replace(/\s+/g, ' ').trim() !== wanted)
            continue;
        let boxes = link.getClientRects();
        if (boxes.length === 0)
            continue;
        let box = boxes[0];
        if (box.top < 0 || box.left < 0 || box.bottom > window.innerHeight || box.right > window.innerWidth) {
            link.scrollIntoView({ block: 'center', inline: 'center' });
            box = link.getClientRects()[0];
        }
        return [box.left + box.width / 2, box.top + box.height / 2];
    }
    return null;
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

// A link that leads nowhere (a refused scheme) never asks for a navigation: wait this long for it.
constexpr int kClickAnswerBoundMs = 1000;

QString clickLink(WebView& webView, const QString& text)
{
    const std::optional<QPointF> centre = findLink(webView, text);
    if (!centre)
        return QStringLiteral("no link \"%1\" shows in the web view %2").arg(text, webView.objectName());
    webView.expectNavigation(kClickAnswerBoundMs);
    clickAt(webView.inputTarget(), *centre);
    return {};
}

void registerWebViewScriptSteps()
{
    ScriptRunner::registerStep(QStringLiteral("link"), link);
}

}
