/*
 * Starts MagickWand once per process, however many threads call at the same time.
 */
#include "MagickHandles.h"

#include <mutex>

namespace magick {

void ensureStarted()
{
    static std::once_flag started;
    std::call_once(started, [] { MagickWandGenesis(); });
}

}
