#pragma once

#include "platform/sharing/ShareItem.h"

#include <QString>

namespace platform {

// Shares that were sent while the machine was offline. They are kept for later in a JSON file
// under the home's Library/ (written atomically); nothing sends them. File bytes are not kept,
// only the item's type, title, text, address, file name, MIME type and the sharer's kind.
// A file that is not such a queue (not JSON, no object at its root, "items" not a list, nested too
// deep, or larger than maxFileSize) is never written over: it is renamed to "<name>.damaged" with
// one log line, and a new queue starts. The file never grows past maxFileSize: an add that would
// take it there keeps the file as it is, logs that the queue is full and answers false.
class OfflineQueue {
public:
    // An entry of the general share item takes about 600 bytes and nothing ever empties the
    // queue: a thousand offline shares, more than anyone makes, stay below this. The bound keeps
    // the read and rewrite at each add small; a larger file is set aside unread.
    static constexpr qint64 maxFileSize = 1024 * 1024;

    // False when the item could not be kept, a file that can be neither read nor set aside included.
    static bool add(const ShareItem& item, const QString& sharerKind);
    static int count();
    static QString filePath();
};

}
