/*
 * Registers a dump callback that reports the current activity notice's text and completed state,
 * or null when no notice is visible.
 */
#include "platform/sharing/SharingAutomation.h"

#include "platform/sharing/ActivityNotice.h"
#include "platform/ui/UiDump.h"

#include <QJsonObject>

namespace platform {

void registerSharingAutomation()
{
    ui::registerDumpSection(QStringLiteral("notice"), []() -> QJsonValue {
        ActivityNotice* notice = ActivityNotice::current();
        if (!notice || !notice->isVisible())
            return QJsonValue::Null;
        return QJsonObject { { QStringLiteral("text"), notice->text() }, { QStringLiteral("completed"), notice->isCompleted() } };
    });
}

}
