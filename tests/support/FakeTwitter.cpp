/*
 * Runs fake_twitter.py as a loopback server and fetches the events it logged, keeping those whose
 * path matches.
 */
#include "tests/support/FakeTwitter.h"

#include "platform/net/HttpRequest.h"

#include <QJsonDocument>

namespace testsupport {

FakeTwitter::FakeTwitter(const QStringList& arguments)
    : LoopbackServer(arguments, QStringLiteral("fake_twitter.py"))
{
}

QJsonArray FakeTwitter::events(const QString& path) const
{
    auto request = platform::HttpRequest::requestWithURL(url(QStringLiteral("/events")));
    // Blocks until the /events reply arrives; a reply that is not a JSON array yields no events.
    request->startSynchronous();
    QJsonArray matching;
    for (const QJsonValue& event : QJsonDocument::fromJson(request->responseData()).array()) {
        // The comparison is exact, so an event without a path, or with a query string attached, is
        // dropped.
        if (event[QStringLiteral("path")].toString() == path)
            matching.append(event);
    }
    return matching;
}

}
