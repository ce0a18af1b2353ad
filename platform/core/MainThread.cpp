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
    auto pending = std::make_shared<PendingWork::Scope>();
    QMetaObject::invokeMethod(QCoreApplication::instance(), [fn = std::move(fn), pending]() mutable {
        fn();
        pending.reset();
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
