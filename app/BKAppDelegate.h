/*
 * Declares the application delegate, which holds the window and root controller in unique pointers
 * and hands out raw ones.
 */
#pragma once

#include "platform/ui/Application.h"

#include <memory>

class BKViewController;
namespace platform {
class Window;
}

class BKAppDelegate : public platform::ApplicationDelegate {
public:
    BKAppDelegate();
    // Defined in the .cpp, where BKViewController and Window are complete types, because
    // unique_ptr must destroy them there.
    ~BKAppDelegate() override;

    bool applicationDidFinishLaunchingWithOptions(platform::Application& application, const QVariantMap& options) override;

    platform::Window* window() const { return mWindow.get(); }
    void setWindow(std::unique_ptr<platform::Window> window);
    BKViewController* viewController() const { return mViewController.get(); }
    void setViewController(std::unique_ptr<BKViewController> controller);

private:
    // The controller goes before the window, whose content area holds its view.
    std::unique_ptr<platform::Window> mWindow;
    std::unique_ptr<BKViewController> mViewController;
};
