#pragma once

#include <QString>

namespace platform {

// Plain diagnostic lines to stderr and Library/Logs/tavik.log. Callable from any thread.
// Never pass a secret.
void logLine(const QString& line);

// Outside text (a response, a page) as a log line may quote it: at most its first
// `maxCharacters` characters, marked as cut when there is more.
QString logExcerpt(const QString& text, qsizetype maxCharacters = 200);

}
