/*
 * Shows an OK-only alert on the main thread, whichever thread calls.
 */
#include "OkAlert.h"

#include "platform/core/MainThread.h"
#include "platform/ui/AlertView.h"

void showOkAlert(const QString& title, const QString& message)
{
    // The lambda captures copies of both strings, so a deferred run on the main thread still has
    // them.
    auto show = [title, message] { platform::AlertView::create(title, message, nullptr, QStringLiteral("OK"))->show(); };
    if (platform::isMainThread())
        show();
    else
        platform::runOnMain(show);
}
