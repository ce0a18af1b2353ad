#include "MagickHandles.h"

#include "platform/core/Log.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <mutex>
#include <vector>

namespace magick {
namespace {

// The colour reduction of every GIF frame asks for one 128 MB table and fills it before use. Left
// to the C library, each request is a fresh mapping whose 32768 pages all fault in, which costs far
// more than the reduction itself. Large blocks therefore come from mappings that may use huge pages,
// and while an assembly runs a released block is kept for the next request of the same size.
constexpr size_t kLargeBlock = size_t(8) << 20;
constexpr size_t kHugePage = size_t(2) << 20;
constexpr size_t kMostSpares = 8;

struct LargeBlocks {
    std::mutex mutex;
    std::map<void*, size_t> inUse;
    std::vector<std::pair<void*, size_t>> spares;
    int reuseScopes = 0;
};

LargeBlocks& largeBlocks()
{
    static LargeBlocks blocks;
    return blocks;
}

void unmap(std::pair<void*, size_t> block)
{
    // Fails only for a range that was never mapped, which the registry rules out.
    (void)munmap(block.first, block.second);
}

void* acquireAligned(size_t size, size_t alignment)
{
    // mmap gives page alignment; anything stricter goes to the C library.
    if (size < kLargeBlock || alignment > size_t(sysconf(_SC_PAGESIZE))) {
        void* memory = nullptr;
        return posix_memalign(&memory, std::max(alignment, sizeof(void*)), size) == 0 ? memory : nullptr;
    }
    const size_t length = (size + kHugePage - 1) / kHugePage * kHugePage;
    LargeBlocks& blocks = largeBlocks();
    std::lock_guard lock(blocks.mutex);
    void* memory = nullptr;
    const auto spare = std::find_if(blocks.spares.begin(), blocks.spares.end(),
                                    [&](const auto& block) { return block.second == length; });
    if (spare != blocks.spares.end()) {
        memory = spare->first;
        blocks.spares.erase(spare);
    } else {
        memory = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (memory == MAP_FAILED)
            return nullptr;
        (void)madvise(memory, length, MADV_HUGEPAGE); // only a hint: without huge pages it still works
    }
    blocks.inUse.emplace(memory, length);
    return memory;
}

void relinquishAligned(void* memory)
{
    if (!memory)
        return;
    LargeBlocks& blocks = largeBlocks();
    std::unique_lock lock(blocks.mutex);
    const auto found = blocks.inUse.find(memory);
    if (found == blocks.inUse.end()) {
        lock.unlock();
        std::free(memory);
        return;
    }
    const std::pair<void*, size_t> block = *found;
    blocks.inUse.erase(found);
    if (blocks.reuseScopes > 0 && blocks.spares.size() < kMostSpares) {
        blocks.spares.push_back(block);
    } else {
        unmap(block);
    }
}

}

void ensureStarted()
{
    static std::once_flag started;
    std::call_once(started, [] {
        SetMagickAlignedMemoryMethods(acquireAligned, relinquishAligned);
        MagickWandGenesis();
        // The work here is a few small images at a time: spinning up a team of threads for each
        // loop costs more than it saves.
        if (SetMagickResourceLimit(ThreadResource, 1) == MagickFalse)
            platform::logLine(QStringLiteral("ImageMagick keeps its own thread count"));
    });
}

BlockReuse::BlockReuse()
{
    LargeBlocks& blocks = largeBlocks();
    std::lock_guard lock(blocks.mutex);
    ++blocks.reuseScopes;
}

BlockReuse::~BlockReuse()
{
    LargeBlocks& blocks = largeBlocks();
    std::lock_guard lock(blocks.mutex);
    if (--blocks.reuseScopes == 0) {
        for (const auto& block : blocks.spares)
            unmap(block);
        blocks.spares.clear();
    }
}

}
