/*
 * Owns the launch window and the main screen's controller. It builds both once the application has
 * launched, and frees the controller before the window.
 */
#include "BKAppDelegate.h"

#include "BKViewController.h"
#include "platform/ui/Window.h"

#include <QRect>

BKAppDelegate::BKAppDelegate() = default;

BKAppDelegate::~BKAppDelegate()
{
    mViewController.reset();
    mWindow.reset();
}

bool BKAppDelegate::applicationDidFinishLaunchingWithOptions(platform::Application&, const QVariantMap&)
{
    setWindow(std::make_unique<platform::Window>(QRect(0, 0, 320, 480)));
    setViewController(std::make_unique<BKViewController>());
    // The window gets only a raw pointer, and the delegate keeps ownership.
    mWindow->setRootViewController(mViewController.get());
    mWindow->makeKeyAndVisible();
    return true;
}

void BKAppDelegate::setWindow(std::unique_ptr<platform::Window> window)
{
    mWindow = std::move(window);
}

void BKAppDelegate::setViewController(std::unique_ptr<BKViewController> controller)
{
    mViewController = std::move(controller);
}
