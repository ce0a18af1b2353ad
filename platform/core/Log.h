#pragma once

#include <QString>

namespace platform {

// Plain diagnostic lines to stderr and Library/Logs/tavik.log. Callable from any thread.
// Never pass a secret.
void logLine(const QString& line);

}
