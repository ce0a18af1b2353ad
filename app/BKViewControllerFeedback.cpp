// The feedback prompt after a share, and the answers to this screen's alerts.
#include "BKViewController.h"

#include "LanguageChoice.h"
#include "UserPref.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/ui/Application.h"

namespace {
// The count of feedback prompts checked so far, kept in user preferences. A "Yes" answer sets it
// to 100, which puts it past the limit in checkFeedback.
const QString kCountKey = QStringLiteral("COUNT");
}

void BKViewController::checkFeedback()
{
    const qint32 count = UserPref::getInt(kCountKey);
    // Above 29 nothing happens: no prompt and no further counting.
    if (count > 29)
        return;
    platform::logLine(QString::asprintf("%d", count));
    // Counts 0 and 4 through 29 show the prompt, and 1 to 3 do not. For example, 0 passes because
    // 0 % 5 == 0, and 4 passes because it is above 3.
    if (count > 3 || count % 5 == 0) {
        platform::AlertView::create(QStringLiteral("Thank You!"),
            localized(QStringLiteral("I hope you like Tavik. Would you like to give some feedback?"),
                QStringLiteral("TavikはiTunesにてコメントを募集しています！投稿しますか？")),
            this, QStringLiteral("No"), { QStringLiteral("Yes!") })
            ->show();
    }
    // The count rises whether or not the prompt was shown.
    UserPref::setInt(kCountKey, count + 1);
}

void BKViewController::alertViewClickedButtonAtIndex(platform::AlertView&, int buttonIndex)
{
    // "No" was passed in the cancel position. The camera alert in source intake also answers here,
    // with its only "OK" in that same position.
    if (buttonIndex != 0) {
        UserPref::setInt(kCountKey, 100);
        platform::Application::shared()->openURL(QUrl(platform::Settings::string(QStringLiteral("reviewPageURL"))));
        platform::logLine(QStringLiteral("ok"));
    } else {
        platform::logLine(QStringLiteral("cancel"));
    }
}
