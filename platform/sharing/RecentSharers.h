#pragma once

#include "platform/sharing/ShareItem.h"

#include <QStringList>

namespace platform {

// The sharer kinds used lately, most recent first, for each share type. Kept across runs in
// Library/Preferences/RecentSharers.json.
class RecentSharers {
public:
    static QString filePath();
    static QStringList forType(ShareType type);
    // Puts `kind` first for `type`; a kind stands at most once.
    static void record(ShareType type, const QString& kind);
};

}
