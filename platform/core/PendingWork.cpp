#include "platform/core/PendingWork.h"

namespace platform {

std::atomic<int>& PendingWork::counter()
{
    static std::atomic<int> value { 0 };
    return value;
}

}
