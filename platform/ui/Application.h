#pragma once

#include <QUrl>
#include <QVariantMap>
#include <functional>
#include <memory>

namespace platform {

class Application;

class ApplicationDelegate {
public:
    virtual ~ApplicationDelegate() = default;
    virtual bool applicationDidFinishLaunchingWithOptions(Application& application, const QVariantMap& options) = 0;
    virtual void applicationWillResignActive(Application&) {}
    virtual void applicationDidEnterBackground(Application&) {}
    virtual void applicationWillEnterForeground(Application&) {}
    virtual void applicationDidBecomeActive(Application&) {}
    virtual void applicationWillTerminate(Application&) {}
};

// The running application: its delegate and the services every screen may ask of it.
class Application {
public:
    static Application* shared();
    ApplicationDelegate* delegate() const { return mDelegate.get(); }

    // Opens an address in the user's browser. $TAVIK_URL_OPENER, when set, names a program that
    // is run with the address as its one argument instead (tests and kiosks).
    bool openURL(const QUrl& url);

private:
    friend int applicationMain(int, char**, std::function<std::unique_ptr<ApplicationDelegate>()>);
    std::unique_ptr<ApplicationDelegate> mDelegate;
};

// What must be in place before the QApplication is made: the web engine's shared GL contexts,
// and its sandbox off when running as root (the engine refuses to start sandboxed as root).
void prepareQtApplication();

// Starts the application: checks the display and the home, makes the delegate, launches it and
// runs the event loop. `tavik --script FILE` also drives the program through the automation.
int applicationMain(int argc, char** argv, std::function<std::unique_ptr<ApplicationDelegate>()> makeDelegate);

}
