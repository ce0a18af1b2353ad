/*
 * Runs a task on a worker thread while this child widget covers its parent, painting a rounded box
 * with a spinner or a progress pie and a label. showWhileExecuting raises the overlay, starts an
 * InputBlock and the spin timer, and launches the thread. When the task returns, the worker posts
 * taskReturned to the main thread, which joins the thread, hides the overlay, drops the block,
 * tells the delegate and emits taskEnded. Mode, label and progress are kept behind a mutex, and
 * each setter asks the main thread for a repaint. A counter shared by all instances, along with
 * PendingWork, records which overlays are busy.
 */
#include "platform/ui/ProgressOverlay.h"

#include "platform/core/Log.h"
#include "platform/core/MainThread.h"
#include "platform/core/PendingWork.h"
#include "platform/ui/InputBlock.h"
#include "platform/ui/SpinnerPainter.h"

#include <QEvent>
#include <QPainter>
#include <QPointer>
#include <atomic>

namespace platform {
namespace {
// Counts, across all overlays, those between showWhileExecuting and the end of their task.
std::atomic<int> shownOverlays { 0 };
}

ProgressOverlay* ProgressOverlay::createOver(QWidget* view)
{
    return new ProgressOverlay(view);
}

ProgressOverlay::ProgressOverlay(QWidget* view)
    : QWidget(view)
{
    setObjectName(QStringLiteral("progressOverlay"));
    setGeometry(view->rect());
    // Watching the parent's resize events keeps the overlay covering the whole parent.
    view->installEventFilter(this);
    hide();
    connect(&mSpinTimer, &QTimer::timeout, this, [this] {
        // The spinner turns 30 degrees per 80 ms tick, so twelve ticks, 960 ms, make a full turn.
        mSpinAngle = (mSpinAngle + 30) % 360;
        update();
    });
}

ProgressOverlay::~ProgressOverlay()
{
    // Only when the view goes away under a running task: wait for it, and settle the counts that
    // taskReturned() will now never see.
    if (mWorker.joinable())
        mWorker.join();
    if (mRunning) {
        --shownOverlays;
        PendingWork::end();
    }
}

bool ProgressOverlay::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

void ProgressOverlay::setDimBackground(bool dim)
{
    mDim = dim;
    update();
}

void ProgressOverlay::setMode(Mode mode)
{
    changeState([&] { mMode = mode; });
}

void ProgressOverlay::setLabelText(const QString& text)
{
    changeState([&] { mLabel = text; });
}

void ProgressOverlay::setProgress(float progress)
{
    changeState([&] { mProgress = progress; });
}

void ProgressOverlay::changeState(const std::function<void()>& change)
{
    {
        // The lock is released before applyState, so a repaint is never requested while the mutex
        // is held.
        QMutexLocker lock(&mMutex);
        change();
    }
    applyState();
}

ProgressOverlay::Mode ProgressOverlay::mode() const
{
    QMutexLocker lock(&mMutex);
    return mMode;
}

QString ProgressOverlay::labelText() const
{
    QMutexLocker lock(&mMutex);
    return mLabel;
}

float ProgressOverlay::progress() const
{
    QMutexLocker lock(&mMutex);
    return mProgress;
}

void ProgressOverlay::applyState()
{
    // update() touches the widget, so calls from other threads post it to the main thread. The
    // QPointer drops the call if the overlay has been deleted by then.
    if (isMainThread()) {
        update();
        return;
    }
    runOnMain([self = QPointer<ProgressOverlay>(this)] {
        if (self)
            self->update();
    });
}

void ProgressOverlay::showWhileExecuting(std::function<void()> task, bool animated)
{
    Q_UNUSED(animated);
    // Only one task runs at a time: a second call is logged, and its task is never run.
    if (mRunning) {
        logLine(QStringLiteral("Progress overlay: a task is already running; the new one is not started"));
        return;
    }
    // PendingWork begins before the thread exists and ends only after the delegate and taskEnded,
    // so an idle check in between always sees pending work.
    PendingWork::begin();
    ++shownOverlays;
    mRunning = true;
    raise();
    show();
    // The overlay itself is the cover, so the parent view gets no input while the overlay still
    // does.
    mInputBlock = std::make_unique<InputBlock>(parentWidget(), this);
    mSpinTimer.start(80);
    // The lambda owns the task. When the task returns, it posts taskReturned to the main thread
    // instead of touching the widget from the worker.
    mWorker = std::thread([this, task = std::move(task)] {
        task();
        runOnMain([self = QPointer<ProgressOverlay>(this)] {
            if (self)
                self->taskReturned();
        });
    });
}

void ProgressOverlay::taskReturned()
{
    // By the time this runs the task has returned, so join only waits for the thread to exit.
    mWorker.join();
    mSpinTimer.stop();
    hide();
    mInputBlock.reset();
    mRunning = false;
    --shownOverlays;
    if (mDelegate)
        mDelegate->overlayWasHidden(this);
    emit taskEnded();
    PendingWork::end();
}

void ProgressOverlay::removeFromSuperview()
{
    hide();
    // Removing the filter stops resize tracking. deleteLater frees the overlay from the event
    // loop.
    if (parentWidget())
        parentWidget()->removeEventFilter(this);
    deleteLater();
}

int ProgressOverlay::shownCount()
{
    return shownOverlays.load();
}

void ProgressOverlay::paintEvent(QPaintEvent*)
{
    // The values are copied under the lock, so a setter on the worker thread cannot change them in
    // the middle of a paint.
    Mode mode;
    QString label;
    float progress;
    {
        QMutexLocker lock(&mMutex);
        mode = mMode;
        label = mLabel;
        progress = mProgress;
    }

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (mDim)
        painter.fillRect(rect(), QColor(0, 0, 0, 110));

    const QFontMetrics metrics(font());
    // The box is the label's width plus 40 px, and at least 120 px: a 200 px label gives a 240 px
    // box.
    const int boxWidth = std::max(120, metrics.horizontalAdvance(label) + 40);
    const int boxHeight = label.isEmpty() ? 100 : 120;
    const QRect box(rect().center().x() - boxWidth / 2, rect().center().y() - boxHeight / 2, boxWidth, boxHeight);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 200));
    painter.drawRoundedRect(box, 10, 10);

    const QRectF indicator(box.center().x() - 18, box.top() + 22, 36, 36);
    if (mode == Mode::Determinate) {
        painter.setPen(QPen(Qt::white, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(indicator);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::white);
        // Qt angles are in sixteenths of a degree. The pie starts at twelve o'clock (90*16) and
        // runs clockwise (negative span). Progress 0.25 sweeps -1440, a quarter turn, and values
        // outside 0..1 are clamped.
        painter.drawPie(indicator.adjusted(3, 3, -3, -3), 90 * 16, -int(360 * 16 * std::clamp(progress, 0.0f, 1.0f)));
    } else {
        paintSpinner(painter, indicator.center(), 18, mSpinAngle, Qt::white);
    }
    if (!label.isEmpty()) {
        painter.setPen(Qt::white);
        painter.drawText(QRect(box.left(), int(indicator.bottom()) + 12, box.width(), 24), Qt::AlignCenter, label);
    }
}

}
