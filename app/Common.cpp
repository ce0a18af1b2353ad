#include "Common.h"

#include "platform/core/MainThread.h"
#include "platform/ui/AlertView.h"

void Common::message(const QString& text)
{
    auto show = [text] {
        platform::AlertView::create(QString(), text, nullptr, QStringLiteral("OK"))->show();
    };
    if (platform::isMainThread())
        show();
    else
        platform::runOnMain(show);
}
