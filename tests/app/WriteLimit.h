#pragma once

#include <sys/resource.h>

#include <csignal>

namespace frametest {

// While alive, no file of this process may grow past `bytes` (a write beyond fails with EFBIG
// instead of raising SIGXFSZ): a disk that refuses writes, even for root.
class WriteLimit {
public:
    explicit WriteLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &mSaved);
        mSavedHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = mSaved;
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~WriteLimit()
    {
        setrlimit(RLIMIT_FSIZE, &mSaved);
        std::signal(SIGXFSZ, mSavedHandler);
    }
    WriteLimit(const WriteLimit&) = delete;
    WriteLimit& operator=(const WriteLimit&) = delete;

private:
    rlimit mSaved {};
    void (*mSavedHandler)(int) = nullptr;
};

}
