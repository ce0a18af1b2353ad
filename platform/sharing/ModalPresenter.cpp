#include "platform/sharing/ModalPresenter.h"

#include "platform/core/Log.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

namespace platform {

ViewController* ModalPresenter::present(std::unique_ptr<ViewController> controller, bool animated)
{
    Window* window = Window::keyWindow();
    if (!window || !window->rootViewController()) {
        logLine(QStringLiteral("No window to show a sharing screen in"));
        return nullptr;
    }
    ViewController* top = window->rootViewController()->topmostViewController();
    ViewController* shown = controller.get();
    top->presentModalViewController(std::move(controller), animated);
    return shown;
}

void ModalPresenter::dismiss(ViewController* controller, bool animated)
{
    if (controller && controller->parentViewController())
        controller->parentViewController()->dismissModalViewControllerAnimated(animated);
}

}
