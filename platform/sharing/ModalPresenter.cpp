/*
 * Puts sharing screens up modally over the key window's topmost screen and takes them down again.
 * present() hands ownership to the screen below and returns a plain pointer to the new screen.
 * dismiss() climbs past HolderScreen parents, so a screen shown inside a holder closes together
 * with it.
 */
#include "platform/sharing/ModalPresenter.h"

#include "platform/core/Log.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

namespace platform {
namespace {

// An empty marker type that dismiss() recognises by dynamic_cast.
class HolderScreen : public ViewController {
};

}

ViewController* ModalPresenter::present(std::unique_ptr<ViewController> controller, bool animated)
{
    Window* window = Window::keyWindow();
    if (!window || !window->rootViewController()) {
        logLine(QStringLiteral("No window to show a sharing screen in"));
        return nullptr;
    }
    ViewController* top = window->rootViewController()->topmostViewController();
    // The pointer is taken before ownership moves to the screen below.
    ViewController* shown = controller.get();
    top->presentModalViewController(std::move(controller), animated);
    return shown;
}

void ModalPresenter::dismiss(ViewController* controller, bool animated)
{
    // Climbs through any chain of holders; dismissing from the top holder's parent takes down
    // every screen above it.
    while (controller && dynamic_cast<HolderScreen*>(controller->parentViewController()))
        controller = controller->parentViewController();
    // A controller that was never presented has no parent, and nothing happens.
    if (controller && controller->parentViewController())
        controller->parentViewController()->dismissModalViewControllerAnimated(animated);
}

ViewController* ModalPresenter::presentHolder()
{
    return present(std::make_unique<HolderScreen>(), false);
}

}
