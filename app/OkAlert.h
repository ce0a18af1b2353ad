#pragma once

#include <QString>

// An alert with the title, the message and a single "OK", answered by nobody. Callable from any
// thread; it shows on the main thread.
void showOkAlert(const QString& title, const QString& message);
