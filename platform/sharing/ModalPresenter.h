#pragma once

#include <memory>

namespace platform {

class ViewController;

// How the sharers put their screens up: modally over whatever screen is on top of the window's
// root screen, and away again.
class ModalPresenter {
public:
    // Shows `controller` over the topmost screen; the screen below owns it while it is shown.
    // Answers the shown controller, or null when there is no window to show it in.
    static ViewController* present(std::unique_ptr<ViewController> controller, bool animated);
    // Closes `controller`, with whatever it presented over itself. A controller shown over a
    // holder closes with its holder.
    static void dismiss(ViewController* controller, bool animated);

    // An empty screen that holds one share's screens together, so that the screen below does not
    // show again between them (after a sign-in page, before the share's own form). It closes
    // with the screen shown over it, or by dismiss() when nothing came.
    static ViewController* presentHolder();
};

}
