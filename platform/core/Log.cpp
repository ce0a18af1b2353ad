/*
 * Writes each diagnostic line, prefixed with a local timestamp and "Tavik: ", to stderr and
 * appends it to tavik.log in the logs folder; logExcerpt shortens outside text before it is
 * quoted.
 */
#include "platform/core/Log.h"

#include "platform/core/AppHome.h"

#include <QDateTime>
#include <QFile>
#include <QMutex>
#include <cstdio>

namespace platform {

void logLine(const QString& line)
{
    static QMutex mutex;
    const QByteArray text = (QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz "))
                             + QStringLiteral("Tavik: ") + line + QLatin1Char('\n')).toUtf8();
    // The text is built before locking; the lock keeps lines from different threads whole and in
    // the same order in both outputs.
    QMutexLocker lock(&mutex);
    std::fwrite(text.constData(), 1, size_t(text.size()), stderr);
    std::fflush(stderr);
    QFile file(AppHome::logsPath() + QStringLiteral("/tavik.log"));
    if (file.open(QIODevice::Append))
        file.write(text);
}

QString logExcerpt(const QString& text, qsizetype maxCharacters)
{
    if (text.size() <= maxCharacters)
        return text;
    qsizetype cut = maxCharacters;
    // With the limit at 200 and a high surrogate at index 199, the cut moves to 199 so the
    // surrogate pair is not split.
    if (cut > 0 && text.at(cut - 1).isHighSurrogate())
        --cut; // never half a character
    return text.left(cut) + QStringLiteral("... (cut; %1 characters in all)").arg(text.size());
}

}
