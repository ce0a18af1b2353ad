/*
 * Builds the service's dialog addresses from two settings and shows them in a sign-in page that
 * ends at the redirect address. dialogURL merges parameters into the dialog setting's own query,
 * and sessionParameters adds the key and token that the stream-post and permission dialogs share.
 * show refuses any start address that mayCarrySecrets rejects and reports it through `failed`;
 * otherwise it hands the start, the redirect and both callbacks to SignInPage. The login reads the
 * token and lifetime from the reached address and begins the session, while the other two dialogs
 * only report that the redirect was reached.
 */
#include "platform/sharing/FacebookDialogs.h"

#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/net/SecretTransport.h"
#include "platform/sharing/FacebookSession.h"
#include "platform/sharing/Localization.h"
#include "platform/sharing/SignInPage.h"

#include <QPointer>
#include <QUrlQuery>

namespace platform::FacebookDialogs {
namespace {

using Parameters = QList<QPair<QString, QString>>;

QUrl redirectURL()
{
    // Read anew each time; the same value is sent as redirect_uri and ends the page, so both uses
    // always agree.
    return QUrl(Settings::string(QStringLiteral("facebookRedirectURL")));
}

// The dialog address: the setting's own query kept, the dialog's parameters added.
QUrl dialogURL(const Parameters& parameters)
{
    QUrl url(Settings::string(QStringLiteral("facebookDialogURL")));
    QUrlQuery query(url);
    for (const auto& [key, value] : parameters)
        query.addQueryItem(key, QString::fromLatin1(QUrl::toPercentEncoding(value)));
    url.setQuery(query);
    return url;
}

// What every dialog of a connected session sends: the method, the application and the session.
Parameters sessionParameters(const FacebookSession& session, const QString& method)
{
    return {
        { QStringLiteral("method"), method },
        { QStringLiteral("client_id"), session.apiKey() },
        { QStringLiteral("access_token"), session.accessToken() },
        { QStringLiteral("redirect_uri"), redirectURL().toString() },
        { QStringLiteral("display"), QStringLiteral("touch") },
    };
}

// A value of the reached address, from its fragment or else from its query.
QString answerValue(const QUrl& reached, const QString& key)
{
    // The fragment is searched before the query, so a key in both takes the fragment's value. For
    // example, ".../done#access_token=abc&expires_in=3600" gives "abc" for access_token. A key in
    // neither gives an empty string.
    for (const QString& part : { reached.fragment(QUrl::FullyEncoded), reached.query(QUrl::FullyEncoded) }) {
        const QUrlQuery values(part);
        if (values.hasQueryItem(key))
            return values.queryItemValue(key, QUrl::FullyDecoded);
    }
    return QString();
}

void show(const QUrl& start, std::function<void(const QUrl&)> done, std::function<void()> cancelled, const Failed& failed)
{
    // The check runs before anything loads, so a refused address never sends the key or token. The
    // log line drops the query so that they do not reach the log either.
    if (!mayCarrySecrets(start)) {
        logLine(QStringLiteral("Facebook: %1 is not https; the dialog is not shown").arg(logExcerpt(start.adjusted(QUrl::RemoveQuery).toString())));
        failed(localizedString(QStringLiteral("The service's address must use https.")));
        return;
    }
    SignInPage::present(start, redirectURL(),
        std::move(done), std::move(cancelled));
}

}

void showLogin(FacebookSession& session, std::function<void()> done, std::function<void()> cancelled, Failed failed)
{
    const QUrl start = dialogURL({
        { QStringLiteral("client_id"), session.apiKey() },
        { QStringLiteral("redirect_uri"), redirectURL().toString() },
        { QStringLiteral("type"), QStringLiteral("user_agent") },
        { QStringLiteral("display"), QStringLiteral("touch") },
    });
    // The session may be destroyed while the page is still open; the guard then makes the callback
    // return without calling done or cancelled.
    QPointer<FacebookSession> guarded(&session);
    show(start,
        [guarded, done, cancelled](const QUrl& reached) {
            const QString token = answerValue(reached, QStringLiteral("access_token"));
            if (!guarded)
                return;
            // A redirect without a token counts as cancelled rather than failed, so the user sees
            // no error text.
            if (token.isEmpty()) {
                logLine(QStringLiteral("Facebook: the login ended without an access token"));
                cancelled();
                return;
            }
            // No lifetime, or 0, is a sign-in that does not expire.
            const qint64 lifetime = answerValue(reached, QStringLiteral("expires_in")).toLongLong();
            // For example, expires_in=3600 gives now plus one hour in UTC. A missing, zero,
            // negative or non-numeric value becomes 0 or less and yields an invalid QDateTime,
            // which the session treats as a sign-in that does not expire.
            const QDateTime expiry = lifetime > 0 ? QDateTime::currentDateTimeUtc().addSecs(lifetime) : QDateTime();
            guarded->beginWithAccessToken(token, expiry);
            done();
        },
        std::move(cancelled), failed);
}

void showStreamPost(FacebookSession& session, const FacebookStreamPost& post, std::function<void()> done,
    std::function<void()> cancelled, Failed failed)
{
    // The session's method, key, token, redirect and display come first, followed by the post's
    // texts as given.
    const QUrl start = dialogURL(sessionParameters(session, QStringLiteral("stream.publish")) + Parameters {
        { QStringLiteral("user_message_prompt"), post.userMessagePrompt },
        { QStringLiteral("attachment"), post.attachment },
        { QStringLiteral("action_links"), post.actionLinks },
        { QStringLiteral("message"), post.defaultStatus },
    });
    // The reached address is not inspected: any arrival at the redirect counts as done. The
    // permission dialog below treats it the same way, as granted.
    show(start, [done = std::move(done)](const QUrl&) { done(); }, std::move(cancelled), failed);
}

void showPermission(FacebookSession& session, const QString& permission, std::function<void()> granted,
    std::function<void()> cancelled, Failed failed)
{
    const QUrl start = dialogURL(sessionParameters(session, QStringLiteral("permissions.request"))
        + Parameters { { QStringLiteral("perms"), permission } });
    show(start, [granted = std::move(granted)](const QUrl&) { granted(); }, std::move(cancelled), failed);
}

}
