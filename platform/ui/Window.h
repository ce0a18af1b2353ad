#pragma once

#include <QSize>
#include <QWidget>
#include <functional>

namespace platform {

class ViewController;

// The application's one window: 320 x 480 points, a 20-point status bar and the content area
// below it where the root screen and the modal screens above it live.
class Window : public QWidget {
    Q_OBJECT

public:
    explicit Window(const QRect& frame);
    ~Window() override;

    static Window* keyWindow();
    static QSize contentSize() { return { 320, 460 }; }

    void setRootViewController(ViewController* controller);
    ViewController* rootViewController() const { return mRoot; }
    // The screens from bottom to top.
    QList<ViewController*> screens() const;
    void makeKeyAndVisible();

    void presentOver(ViewController* presenter, ViewController* presented, bool animated);
    // An animated dismissal uncovers the presenter at once: it hears viewDidAppear as soon as the
    // caller's current event is done, while the closing screen still slides away over it, so that
    // work it starts on appearing runs during the slide.
    void dismissFrom(ViewController* presenter, ViewController* presented, bool animated,
        std::function<void()> done);

    QWidget* contentArea() const { return mContent; }

private:
    void slide(QWidget* view, int fromY, int toY, bool animated, std::function<void()> done);

    QWidget* mContent;
    ViewController* mRoot { nullptr };
};

}
