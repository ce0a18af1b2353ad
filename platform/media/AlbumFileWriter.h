#pragma once

#include <QString>
#include <QUrl>
#include <functional>

class QIODevice;

namespace platform {

struct AlbumFileOutcome {
    QUrl url;       // the new file; empty when nothing was stored
    QString error;  // a sentence saying what failed; empty on success
};

// Stores a new file in the Saved Photos album under the next free name, IMG_NNNN.<extension>,
// on the calling thread. The contents go into a hidden file beside it first, are flushed to disk
// and only then moved into place under a name that no file holds yet: an album file is whole or
// absent, even when the process dies during the write, and no file is ever replaced.
// `writeContents` writes everything into the device and answers whether it could.
AlbumFileOutcome writeNewAlbumFile(const QString& extension, const std::function<bool(QIODevice&)>& writeContents);

}
