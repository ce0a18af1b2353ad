/*
 * Shows a single notice in the middle of the key window, held in `theNotice`. The static calls
 * create it on demand. An activity notice stays until it is dismissed. A completed notice removes
 * itself after `kCompletedMs`, and until then it holds one count of pending work. That count is
 * released when an activity replaces the notice or when the notice is destroyed.
 */
#include "platform/sharing/ActivityNotice.h"

#include "platform/core/PendingWork.h"
#include "platform/ui/Window.h"

#include <QLabel>
#include <QVBoxLayout>

namespace platform {
namespace {

constexpr int kCompletedMs = 600;
// The guarded pointer clears itself when the notice is destroyed, including along with its window.
QPointer<ActivityNotice> theNotice;

}

ActivityNotice::ActivityNotice(QWidget* window)
    : QWidget(window)
    , mSign(new QLabel(this))
    , mText(new QLabel(this))
{
    setObjectName(QStringLiteral("activityNotice"));
    // Clicks pass through the notice to the screen underneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#activityNotice { background: rgba(0, 0, 0, 190); border-radius: 10px; }"
                                 "QLabel { color: white; }"));
    mSign->setObjectName(QStringLiteral("activityNoticeSign"));
    mText->setObjectName(QStringLiteral("activityNoticeText"));
    mSign->setAlignment(Qt::AlignCenter);
    mText->setAlignment(Qt::AlignCenter);
    mText->setWordWrap(true);
    QFont big = mSign->font();
    big.setPointSize(big.pointSize() * 2);
    mSign->setFont(big);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(mSign);
    layout->addWidget(mText);

    mHideTimer.setSingleShot(true);
    // The timeout dismisses through the static pointer, not through `this`.
    connect(&mHideTimer, &QTimer::timeout, this, [] { ActivityNotice::dismiss(); });
}

// This pairs the `begin` from a completed notice that is deleted before an activity replaced it.
ActivityNotice::~ActivityNotice()
{
    if (mHoldsPendingWork)
        PendingWork::end();
}

// Without a key window this answers null, and the show calls do nothing.
ActivityNotice* ActivityNotice::ensure()
{
    if (!theNotice) {
        Window* window = Window::keyWindow();
        if (!window)
            return nullptr;
        theNotice = new ActivityNotice(window);
    }
    return theNotice;
}

void ActivityNotice::showActivity(const QString& text)
{
    if (ActivityNotice* notice = ensure())
        notice->present(text, false);
}

void ActivityNotice::showCompleted(const QString& text)
{
    if (ActivityNotice* notice = ensure())
        notice->present(text, true);
}

// The pointer is cleared at once, so the next show makes a fresh notice while the old one awaits
// deletion. The old notice's pending work ends only when it is deleted.
void ActivityNotice::dismiss()
{
    if (theNotice)
        theNotice->deleteLater();
    theNotice = nullptr;
}

ActivityNotice* ActivityNotice::current()
{
    return theNotice;
}

QString ActivityNotice::text() const
{
    return mText->text();
}

// Repeated completed notices begin pending work only once but restart the timer each time. An
// activity notice stops the timer and releases the count, so it stays shown.
void ActivityNotice::present(const QString& text, bool completed)
{
    mCompleted = completed;
    mSign->setText(completed ? QStringLiteral("✓") : QStringLiteral("…"));
    mText->setText(text);
    placeInWindow();
    show();
    raise();
    // A notice that is about to go away counts as work in flight, so the automation sees the
    // screen after it has gone.
    if (completed) {
        if (!mHoldsPendingWork)
            PendingWork::begin();
        mHoldsPendingWork = true;
        mHideTimer.start(kCompletedMs);
    } else {
        mHideTimer.stop();
        if (mHoldsPendingWork)
            PendingWork::end();
        mHoldsPendingWork = false;
    }
}

// A fixed 160 by 120 box, centred when presented. In a 320 by 480 window it lands at (80, 180).
void ActivityNotice::placeInWindow()
{
    const QSize size(160, 120);
    const QWidget* window = parentWidget();
    setGeometry((window->width() - size.width()) / 2, (window->height() - size.height()) / 2, size.width(),
        size.height());
}

}
