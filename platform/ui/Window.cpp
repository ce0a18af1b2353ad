/*
 * A fixed-size top-level window with a black status bar above a content area. The content area
 * holds the root view controller's view, with modally presented views stacked over it. Presenting
 * and dismissing slide a view vertically and tell both controllers in order: the will-callbacks
 * come before the slide and the did-callbacks after it. Each animated slide counts as pending work
 * until its animation is destroyed, so the automation waits for it. The key window is the first
 * window made, or the last one made key and visible.
 */
#include "platform/ui/Window.h"

#include "platform/core/PendingWork.h"
#include "platform/ui/ViewController.h"

#include <QDateTime>
#include <QLabel>
#include <QPointer>
#include <QPropertyAnimation>

namespace platform {
namespace {
// The first window constructed holds this until makeKeyAndVisible replaces it; it is cleared when
// its window is destroyed.
Window* theKeyWindow = nullptr;
constexpr int kStatusBarHeight = 20;
}

Window::Window(const QRect& frame)
{
    setObjectName(QStringLiteral("window"));
    setWindowTitle(QStringLiteral("Tavik"));
    setFixedSize(frame.size());

    auto* statusBar = new QLabel(this);
    statusBar->setObjectName(QStringLiteral("statusBar"));
    statusBar->setGeometry(0, 0, frame.width(), kStatusBarHeight);
    statusBar->setAlignment(Qt::AlignCenter);
    statusBar->setStyleSheet(QStringLiteral("background: black; color: white; font-size: 11px;"));
    statusBar->setText(QStringLiteral("Tavik"));

    mContent = new QWidget(this);
    mContent->setObjectName(QStringLiteral("contentArea"));
    mContent->setGeometry(0, kStatusBarHeight, frame.width(), frame.height() - kStatusBarHeight);
    if (!theKeyWindow)
        theKeyWindow = this;
}

Window::~Window()
{
    if (theKeyWindow == this)
        theKeyWindow = nullptr;
}

Window* Window::keyWindow()
{
    return theKeyWindow;
}

void Window::setRootViewController(ViewController* controller)
{
    mRoot = controller;
    QWidget* view = controller->view();
    view->setParent(mContent);
    view->setGeometry(mContent->rect());
}

QList<ViewController*> Window::screens() const
{
    QList<ViewController*> list;
    // Follows modalViewController from the root, so the root comes first and the topmost presented
    // screen comes last.
    for (ViewController* c = mRoot; c; c = c->modalViewController())
        list.append(c);
    return list;
}

void Window::makeKeyAndVisible()
{
    theKeyWindow = this;
    if (mRoot)
        mRoot->viewWillAppear(false);
    show();
    if (mRoot) {
        mRoot->view()->show();
        mRoot->viewDidAppear(false);
    }
}

void Window::presentOver(ViewController* presenter, ViewController* presented, bool animated)
{
    QWidget* view = presented->view();
    view->setParent(mContent);
    // Starts just below the content area (y equals its height), so the slide moves it up to 0 over
    // the presenter.
    view->setGeometry(0, mContent->height(), mContent->width(), mContent->height());
    presenter->viewWillDisappear(animated);
    presented->viewWillAppear(animated);
    view->show();
    view->raise();
    slide(view, mContent->height(), 0, animated, [presenter, presented, animated] {
        presenter->view()->hide();
        presenter->viewDidDisappear(animated);
        presented->viewDidAppear(animated);
    });
}

void Window::dismissFrom(ViewController* presenter, ViewController* presented, bool animated,
    std::function<void()> done)
{
    QWidget* view = presented->view();
    presenter->view()->show();
    presented->viewWillDisappear(animated);
    presenter->viewWillAppear(animated);
    // When animated, the presenter's viewDidAppear comes on the next pass of the event loop rather
    // than at the slide's end, held as pending work meanwhile. The QPointer skips the call if the
    // presenter is gone by then.
    if (animated) {
        PendingWork::begin();
        QMetaObject::invokeMethod(this, [presenter = QPointer<ViewController>(presenter)] {
            if (presenter)
                presenter->viewDidAppear(true);
            PendingWork::end();
        }, Qt::QueuedConnection);
    }
    slide(view, view->y(), mContent->height(), animated, [presenter, presented, view, animated, done] {
        view->hide();
        presented->viewDidDisappear(animated);
        // When not animated, the presenter's viewDidAppear comes here instead, after the presented
        // controller's viewDidDisappear.
        if (!animated)
            presenter->viewDidAppear(animated);
        done();
    });
}

void Window::slide(QWidget* view, int fromY, int toY, bool animated, std::function<void()> done)
{
    if (!animated) {
        view->move(0, toY);
        done();
        return;
    }
    PendingWork::begin();
    auto* animation = new QPropertyAnimation(view, "pos", view);
    animation->setDuration(300);
    animation->setStartValue(QPoint(0, fromY));
    animation->setEndValue(QPoint(0, toY));
    animation->setEasingCurve(QEasingCurve::OutCubic);
    // Bound to the view, so the callback is dropped if the view is destroyed first.
    connect(animation, &QPropertyAnimation::finished, view, [done = std::move(done)] { done(); });
    // A slide that a newer one on the same view stops (a screen closed while it still slides in)
    // never finishes, so the count ends with the animation, which goes once it has stopped.
    connect(animation, &QObject::destroyed, [] { PendingWork::end(); });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

}
