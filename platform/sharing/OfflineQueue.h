#pragma once

#include "platform/sharing/ShareItem.h"

#include <QString>

namespace platform {

// Shares that were sent while the machine was offline. They are kept for later in a JSON file
// under the home's Library/ (written atomically); nothing sends them. File bytes are not kept,
// only the item's type, title, text, address, file name, MIME type and the sharer's kind.
class OfflineQueue {
public:
    static bool add(const ShareItem& item, const QString& sharerKind);
    static int count();
    static QString filePath();
};

}
