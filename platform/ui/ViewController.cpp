/*
 * Implements screens that own their view and their chain of modal screens. view() loads the view
 * lazily. Presenting moves ownership of the new screen into mModal and blocks input to this view
 * with an InputBlock. Dismissal releases that ownership to the window's dismiss call, and its
 * completion defers deletion until overlays on the closed view have finished their tasks.
 */
#include "platform/ui/ViewController.h"

#include "platform/ui/InputBlock.h"
#include "platform/ui/InterfaceLoader.h"
#include "platform/ui/ProgressOverlay.h"
#include "platform/ui/Window.h"

#include <QWidget>

namespace platform {
namespace {

// A task on an overlay may read its screen's members until it returns: the screen goes after it.
void releaseWhenTasksEnd(ViewController* controller)
{
    // Waits on the first running overlay only. When its task ends the scan runs again, so deletion
    // follows the last running task.
    for (ProgressOverlay* overlay : controller->view()->findChildren<ProgressOverlay*>()) {
        if (overlay->isRunning()) {
            QObject::connect(overlay, &ProgressOverlay::taskEnded, controller,
                [controller] { releaseWhenTasksEnd(controller); }, Qt::SingleShotConnection);
            return;
        }
    }
    // Deferred to the event loop rather than deleted during the overlay's or the window's
    // callback.
    controller->deleteLater();
}

}

ViewController::ViewController(QString nibName)
    : mNibName(std::move(nibName))
{
}

ViewController::~ViewController()
{
    // mView is a guarded pointer: when the view was already destroyed elsewhere it is null, and
    // the delete does nothing.
    delete mView;
}

QWidget* ViewController::view()
{
    if (!mView) {
        if (mNibName.isEmpty()) {
            mView = loadView();
        } else {
            InterfaceBinding binding;
            bindInterface(binding);
            mView = loadInterfaceFile(mNibName, binding);
        }
        // Sized to the window's content area before viewDidLoad sees it.
        mView->resize(Window::contentSize());
        viewDidLoad();
    }
    return mView;
}

QWidget* ViewController::loadView()
{
    return new QWidget;
}

bool ViewController::shouldAutorotateToInterfaceOrientation(InterfaceOrientation orientation)
{
    return orientation == InterfaceOrientation::Portrait;
}

ViewController* ViewController::topmostViewController()
{
    ViewController* top = this;
    // Follows mModal down the chain; with no modal shown, this controller is its own topmost.
    while (top->mModal)
        top = top->mModal.get();
    return top;
}

void ViewController::presentModalViewController(std::unique_ptr<ViewController> controller, bool animated)
{
    // Ignored when a modal is already shown or none is given; the passed controller is then
    // destroyed as its unique_ptr goes out of scope.
    if (!controller || mModal)
        return;
    controller->mParent = this;
    mModal = std::move(controller);
    mCoveredByModal = std::make_unique<InputBlock>(view(), mModal->view());
    Window::keyWindow()->presentOver(this, mModal.get(), animated);
}

void ViewController::dismissModalViewControllerAnimated(bool animated)
{
    if (!mModal) {
        // With no modal over it, the call goes up to the presenting screen, so a modal screen can
        // close itself.
        if (mParent)
            mParent->dismissModalViewControllerAnimated(animated);
        return;
    }
    // Whatever the closing screen presented goes with it.
    ViewController* closing = mModal.release();
    // From here on the window's completion callback is responsible for freeing the closing screen.
    Window::keyWindow()->dismissFrom(this, closing, animated, [closing] { releaseWhenTasksEnd(closing); });
    // Dropping the block lets this screen take input again.
    mCoveredByModal.reset();
}

}
