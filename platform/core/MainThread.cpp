#include "platform/core/MainThread.h"

#include "platform/core/PendingWork.h"

#include <QCoreApplication>
#include <QThread>

namespace platform {

bool isMainThread()
{
    auto* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

void runOnMain(std::function<void()> fn)
{
    // Counted as pending from here until it has run. The count is ended by the main thread itself,
    // so that nobody sees the work done while the count still says otherwise.
    PendingWork::begin();
    QMetaObject::invokeMethod(QCoreApplication::instance(), [fn = std::move(fn)]() mutable {
        fn();
        fn = nullptr;
        PendingWork::end();
    }, Qt::QueuedConnection);
}

void runOnMainAndWait(const std::function<void()>& fn)
{
    if (isMainThread()) {
        fn();
        return;
    }
    QMetaObject::invokeMethod(QCoreApplication::instance(), fn, Qt::BlockingQueuedConnection);
}

}
