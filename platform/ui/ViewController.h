#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>

class QWidget;

namespace platform {

class InputBlock;
class InterfaceBinding;

enum class InterfaceOrientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight };

// Owns one screen: its view, loaded on first use (from the interface file named `nibName` when
// there is one), the view lifecycle callbacks, and the screens it presents modally.
class ViewController : public QObject {
    Q_OBJECT

public:
    explicit ViewController(QString nibName = {});
    ~ViewController() override;

    QWidget* view();
    bool isViewLoaded() const { return mView != nullptr; }
    QString nibName() const { return mNibName; }

    virtual void viewDidLoad() {}
    virtual void viewWillAppear(bool animated) { Q_UNUSED(animated); }
    virtual void viewDidAppear(bool animated) { Q_UNUSED(animated); }
    virtual void viewWillDisappear(bool animated) { Q_UNUSED(animated); }
    virtual void viewDidDisappear(bool animated) { Q_UNUSED(animated); }
    virtual void didReceiveMemoryWarning() {}
    virtual void viewDidUnload() {}
    virtual bool shouldAutorotateToInterfaceOrientation(InterfaceOrientation orientation);

    // Slides `controller` up over this screen inside the window; this controller owns it while
    // it is shown, and this screen takes no input until it closes.
    void presentModalViewController(std::unique_ptr<ViewController> controller, bool animated);
    // Closes the modal screen shown over this one, or, when none is, the one this screen is. The
    // closed screen is freed once every task running over its view has ended.
    void dismissModalViewControllerAnimated(bool animated);
    ViewController* modalViewController() const { return mModal.get(); }
    ViewController* parentViewController() const { return mParent; }
    // The topmost screen of the chain that starts here.
    ViewController* topmostViewController();

protected:
    // Builds the view when there is no interface file; the default is an empty view.
    virtual QWidget* loadView();
    // Outlets and actions of the interface file; called once while the view loads.
    virtual void bindInterface(InterfaceBinding& binding) { Q_UNUSED(binding); }

private:
    QString mNibName;
    QPointer<QWidget> mView;
    std::unique_ptr<ViewController> mModal;
    ViewController* mParent { nullptr };
    std::unique_ptr<InputBlock> mCoveredByModal;
};

}
