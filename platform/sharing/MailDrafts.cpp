/*
 * Saves a MailMessage as a new .eml file in the drafts folder under the app's home. An empty
 * sender is first filled from the configured account, and a message whose problem() is not empty
 * is refused. Each failure is logged, and its reason is handed back through the optional error
 * text.
 */
#include "platform/sharing/MailDrafts.h"

#include "platform/core/AppHome.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/sharing/MailAccount.h"

#include <QDateTime>
#include <QDir>
#include <QUuid>

namespace platform {

QString MailDrafts::folderPath()
{
    return AppHome::root() + QStringLiteral("/Library/Mail/Drafts");
}

std::optional<QString> MailDrafts::save(MailMessage message, QString* error)
{
    // Logs an excerpt of the reason, copies it into `error` when one was given, and yields the
    // empty result that save() returns.
    auto fail = [error](const QString& reason) -> std::optional<QString> {
        logLine(QStringLiteral("Draft not saved: %1").arg(logExcerpt(reason)));
        if (error)
            *error = reason;
        return std::nullopt;
    };
    if (message.from.isEmpty())
        message.from = MailAccount::fromSettings().mailFrom;
    if (const QString problem = message.problem(); !problem.isEmpty())
        return fail(problem);
    if (!QDir().mkpath(folderPath()))
        return fail(QStringLiteral("The drafts folder %1 cannot be created.").arg(folderPath()));

    // The name is the local time to the second plus the first 12 characters of a fresh UUID, so
    // two drafts saved in the same second still get different names; a file already at that path
    // counts as a failure and is never written over.
    const QString path = folderPath() + QLatin1Char('/')
        + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss-"))
        + QUuid::createUuid().toString(QUuid::Id128).left(12) + QStringLiteral(".eml");
    if (files::exists(path) || !files::writeAtomically(path, message.toMime()))
        return fail(QStringLiteral("The draft %1 cannot be written.").arg(path));
    return path;
}

}
