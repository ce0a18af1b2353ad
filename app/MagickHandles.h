#pragma once

#include <wand/MagickWand.h>

#include <memory>

// Owners for MagickWand's C handles.
namespace magick {

struct WandDestroyer {
    void operator()(MagickWand* wand) const { DestroyMagickWand(wand); }
};
struct BlobReleaser {
    void operator()(unsigned char* blob) const { MagickRelinquishMemory(blob); }
};

using WandPtr = std::unique_ptr<MagickWand, WandDestroyer>;
using BlobPtr = std::unique_ptr<unsigned char, BlobReleaser>;

// Starts the library the first time it is called in this process, tuned for assembling GIFs;
// safe from any thread.
void ensureStarted();

// While one is alive, a large block that the library releases is kept for its next request of the
// same size instead of being handed back to the system.
class BlockReuse {
public:
    BlockReuse();
    ~BlockReuse();
    BlockReuse(const BlockReuse&) = delete;
    BlockReuse& operator=(const BlockReuse&) = delete;
};

}
