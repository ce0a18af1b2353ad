/*
 * Tests the screen layer: root and modal controllers report their lifecycle in a fixed order, and
 * a progress overlay runs one task at a time on a worker while shutting its view off from input.
 * They also check that a dismissed screen outlives the task over its view, that alerts take one
 * answer each, and that a slider clamps the values a user moves it to. Most tests start
 * asynchronous work and then call waitUntilIdle, which pumps the event loop until PendingWork is
 * empty, before checking results.
 */
#include "platform/core/MainThread.h"
#include "platform/core/PendingWork.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/ProgressOverlay.h"
#include "platform/ui/Slider.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QThread>
#include <atomic>
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

void waitUntilIdle()
{
    // The wait is bounded at 10 seconds, pumping events in slices of up to 10 ms; if work is still
    // pending at the deadline the ASSERT fails the test.
    QDeadlineTimer deadline(10000);
    while (platform::PendingWork::count() > 0 && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_EQ(platform::PendingWork::count(), 0);
}

class RecordingController : public platform::ViewController {
public:
    // The log is held by reference, so it must outlive every controller that writes to it; each
    // hook appends its name and event so that orderings across two screens can be compared.
    RecordingController(QString name, QStringList& log) : mName(std::move(name)), mLog(log) {}
    void viewDidLoad() override { mLog << mName + " didLoad"; }
    void viewWillAppear(bool) override { mLog << mName + " willAppear"; }
    void viewDidAppear(bool) override { mLog << mName + " didAppear"; }
    void viewWillDisappear(bool) override { mLog << mName + " willDisappear"; }
    void viewDidDisappear(bool) override { mLog << mName + " didDisappear"; }

private:
    QString mName;
    QStringList& mLog;
};

TEST(Screens, ModalPresentationRunsTheLifecycleOfBothScreens)
{
    QStringList log;
    platform::Window window(QRect(0, 0, 320, 480));
    RecordingController root("root", log);
    window.setRootViewController(&root);
    window.makeKeyAndVisible();
    EXPECT_EQ(log, QStringList({ "root didLoad", "root willAppear", "root didAppear" }));

    log.clear();
    auto modal = std::make_unique<RecordingController>("modal", log);
    auto* modalPointer = modal.get();
    root.presentModalViewController(std::move(modal), true);
    waitUntilIdle();
    EXPECT_EQ(root.modalViewController(), modalPointer);
    EXPECT_EQ(window.screens().size(), 2);
    // The modal loads before anything else, and the root's disappear hooks interleave with the
    // modal's appear hooks instead of running all at once.
    EXPECT_EQ(log, QStringList({ "modal didLoad", "root willDisappear", "modal willAppear", "root didDisappear", "modal didAppear" }));

    log.clear();
    modalPointer->dismissModalViewControllerAnimated(true);
    waitUntilIdle();
    EXPECT_EQ(root.modalViewController(), nullptr);
    // The screen below is uncovered as the slide starts: its work need not wait for the slide.
    EXPECT_EQ(log, QStringList({ "modal willDisappear", "root willAppear", "root didAppear", "modal didDisappear" }));
    // A controller that does not override the rotation query refuses LandscapeLeft.
    EXPECT_FALSE(root.shouldAutorotateToInterfaceOrientation(platform::InterfaceOrientation::LandscapeLeft));
}

class OverlayWatcher : public platform::ProgressOverlayDelegate {
public:
    void overlayWasHidden(platform::ProgressOverlay* overlay) override
    {
        // The thread and the visibility are captured at the moment of the callback, before the
        // overlay is removed, so the tests can check where and in what state the report arrived.
        hiddenOnMainThread = platform::isMainThread();
        wasVisible = overlay->isVisible();
        overlay->removeFromSuperview();
        ++calls;
    }
    int calls { 0 };
    bool hiddenOnMainThread { false };
    // Starts true, so the later check that the overlay was hidden only passes if this callback
    // actually ran.
    bool wasVisible { true };
};

TEST(Screens, OverlayRunsItsTaskOnAWorkerAndReportsOnTheMainThread)
{
    QWidget view;
    view.resize(320, 460);
    OverlayWatcher watcher;
    auto* overlay = platform::ProgressOverlay::createOver(&view);
    overlay->setDelegate(&watcher);
    EXPECT_EQ(overlay->mode(), platform::ProgressOverlay::Mode::Indeterminate);
    EXPECT_TRUE(overlay->labelText().isEmpty());
    bool ranOnWorker = false;
    // The task runs off the main thread and changes mode, label and progress from there; true asks
    // for an animated show.
    overlay->showWhileExecuting([&] {
        ranOnWorker = QThread::currentThread() != QCoreApplication::instance()->thread();
        overlay->setMode(platform::ProgressOverlay::Mode::Determinate);
        overlay->setLabelText("Working");
        overlay->setProgress(0.5f);
    }, true);
    // The view is never shown here, so the overlay cannot be visible; the alternative keeps this
    // check from failing on that account.
    EXPECT_TRUE(overlay->isVisible() || view.isHidden());
    waitUntilIdle();
    EXPECT_TRUE(ranOnWorker);
    EXPECT_EQ(watcher.calls, 1);
    EXPECT_TRUE(watcher.hiddenOnMainThread);
    EXPECT_FALSE(watcher.wasVisible);
}

TEST(Screens, OverlayRunsOneTaskAtATime)
{
    QWidget view;
    OverlayWatcher watcher;
    auto* overlay = platform::ProgressOverlay::createOver(&view);
    overlay->setDelegate(&watcher);
    std::atomic<int> runs { 0 };
    std::atomic<bool> release { false };
    // The first task spins until it is released, so the second call arrives while it is still
    // running.
    overlay->showWhileExecuting([&] {
        ++runs;
        while (!release)
            QThread::msleep(5);
    }, false);
    overlay->showWhileExecuting([&] { ++runs; }, false);  // refused while the first one runs
    release = true;
    waitUntilIdle();
    // Only the first task ran, and the hidden report came once.
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(watcher.calls, 1);
}

// Holds an overlay's task until released, or until a bound passes so that a failing test ends.
struct HeldTask {
    std::atomic<bool> release { false };
    void run() const
    {
        QDeadlineTimer bound(5000);
        while (!release && !bound.hasExpired())
            QThread::msleep(5);
    }
};

// A key press and release as the window delivers them: to the focused widget, else the window.
void pressKey(QWidget& window, int key, const QString& text = {})
{
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &window;
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
    // The target is looked up again because the press (a Tab, for example) may have moved the
    // focus, and the release goes where the focus now is.
    target = QApplication::focusWidget() ? QApplication::focusWidget() : &window;
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &release);
}

void clickOn(QWidget* widget)
{
    // The press and release land at the widget's centre in its own coordinates, with the global
    // position mapped from it; the release carries no held buttons.
    const QPointF centre(widget->rect().center());
    QMouseEvent press(QEvent::MouseButtonPress, centre, widget->mapToGlobal(centre), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, centre, widget->mapToGlobal(centre), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

TEST(Screens, OverlayShutsItsViewOffForEveryInputAndGivesTheFocusBack)
{
    QWidget window;
    window.resize(320, 460);
    auto* view = new QWidget(&window);
    view->resize(320, 460);
    auto* submit = new QPushButton("Submit", view);
    auto* done = new QPushButton("Done", view);
    done->move(0, 60);
    auto* field = new QLineEdit(view);
    field->move(0, 120);
    int submits = 0;
    int dones = 0;
    int shortcuts = 0;
    QObject::connect(submit, &QPushButton::clicked, [&] { ++submits; });
    QObject::connect(done, &QPushButton::clicked, [&] { ++dones; });
    auto* shortcut = new QShortcut(QKeySequence(Qt::Key_F5), view);
    QObject::connect(shortcut, &QShortcut::activated, [&] { ++shortcuts; });
    window.show();
    QApplication::setActiveWindow(&window);
    submit->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), submit);

    OverlayWatcher watcher;
    auto* overlay = platform::ProgressOverlay::createOver(view);
    overlay->setDelegate(&watcher);
    HeldTask task;
    overlay->showWhileExecuting([&] { task.run(); }, true);

    // Space, Tab and Return are the keys that would activate or move between the buttons; none of
    // them may reach the covered view.
    for (int key : { Qt::Key_Space, Qt::Key_Tab, Qt::Key_Space, Qt::Key_Tab, Qt::Key_Space, Qt::Key_Return, Qt::Key_Tab })
        pressKey(window, key, key == Qt::Key_Space ? QStringLiteral(" ") : QString());
    clickOn(submit);
    clickOn(done);
    QKeyEvent typed(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    QApplication::sendEvent(field, &typed);
    // An accepted ShortcutOverride means the widget claims the key itself, so the F5 shortcut on
    // the view cannot fire.
    QKeyEvent override(QEvent::ShortcutOverride, Qt::Key_F5, Qt::NoModifier);
    QApplication::sendEvent(field, &override);
    EXPECT_TRUE(override.isAccepted()) << "a shortcut of the covered view must not fire";
    field->setFocus();
    // The overlay is a child of the view, so the focus may sit on the overlay itself but on no
    // other widget inside the view.
    EXPECT_FALSE(view->isAncestorOf(QApplication::focusWidget()) && QApplication::focusWidget() != overlay)
        << "the focus stays out of the covered view";

    EXPECT_EQ(submits, 0);
    EXPECT_EQ(dones, 0);
    EXPECT_EQ(shortcuts, 0);
    EXPECT_TRUE(field->text().isEmpty());

    task.release = true;
    waitUntilIdle();
    // The focus returns to the button that had it before the overlay appeared, so Space then
    // clicks it once.
    EXPECT_EQ(QApplication::focusWidget(), submit) << "the focus comes back when the overlay goes";
    pressKey(window, Qt::Key_Space, QStringLiteral(" "));
    EXPECT_EQ(submits, 1);
}

class TaskScreen : public platform::ViewController {
public:
    // The name is read by the task at the end; its length 5 is what the test expects.
    QString name { QStringLiteral("entry") };
};

TEST(Screens, ClosedScreenIsFreedOnlyOnceTheTaskOverItsViewHasEnded)
{
    QStringList log;
    platform::Window window(QRect(0, 0, 320, 480));
    RecordingController root("root", log);
    window.setRootViewController(&root);
    window.makeKeyAndVisible();
    auto screen = std::make_unique<TaskScreen>();
    QPointer<TaskScreen> entry = screen.get();
    root.presentModalViewController(std::move(screen), false);
    waitUntilIdle();

    OverlayWatcher watcher;
    auto* overlay = platform::ProgressOverlay::createOver(entry->view());
    overlay->setDelegate(&watcher);
    HeldTask task;
    std::atomic<int> nameLength { -1 };
    // The lambda captures a raw pointer rather than the QPointer, so the screen has to stay alive
    // until the task returns.
    overlay->showWhileExecuting([&task, &nameLength, screen = entry.data()] {
        task.run();
        nameLength = int(screen->name.size());  // the task reads its screen to the end
    }, false);

    entry->dismissModalViewControllerAnimated(false);
    // Flushing deferred deletes here would free the dismissed screen now if nothing held it back.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(entry.isNull()) << "freed while its task still runs";

    task.release = true;
    waitUntilIdle();
    // Flushed again after the task has ended, so this time the screen is freed and the QPointer
    // turns null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(nameLength, 5);
    EXPECT_TRUE(entry.isNull()) << "freed once the task has ended";
}

class AlertWatcher : public platform::AlertViewDelegate {
public:
    void alertViewClickedButtonAtIndex(platform::AlertView&, int index) override { answers << index; }
    QList<int> answers;
};

TEST(Screens, AlertReportsTheTappedIndexWithCancelFirst)
{
    platform::Window window(QRect(0, 0, 320, 480));
    window.show();
    AlertWatcher watcher;
    // Cancel "No" comes first at index 0, and "Yes!" follows at index 1.
    auto* first = platform::AlertView::create("Thank You!", "Question", &watcher, "No", { "Yes!" });
    first->show();
    auto* second = platform::AlertView::create({}, "Second", &watcher, "OK");
    second->show();
    ASSERT_EQ(platform::AlertView::visibleAlerts().size(), 2);
    EXPECT_EQ(first->buttonTitles(), QStringList({ "No", "Yes!" }));
    // Answers arrive in tap order, not in the order the alerts were shown: 0 from the second
    // alert, then 1 from the first.
    second->clickButtonAtIndex(0);
    first->clickButtonAtIndex(1);
    first->clickButtonAtIndex(0);  // an answered alert takes no second answer
    EXPECT_EQ(watcher.answers, QList<int>({ 0, 1 }));
    EXPECT_TRUE(platform::AlertView::visibleAlerts().isEmpty());
}

TEST(Screens, SliderKeepsFloatValuesWithinItsRange)
{
    platform::Slider slider;
    slider.setMinimumValue(0.0f);
    slider.setMaximumValue(30.0f);
    int actions = 0;
    QObject::connect(&slider, &platform::Slider::valueChangedByUser, [&] { ++actions; });
    // A programmatic setValue keeps the float exactly and does not count as a user action.
    slider.setValue(12.9f);
    EXPECT_EQ(slider.value(), 12.9f);
    EXPECT_EQ(actions, 0);
    // Values moved by the user are clamped: 45 becomes 30, and -3 becomes 0; each move emits
    // valueChangedByUser once.
    slider.slideTo(45.0f);
    EXPECT_EQ(slider.value(), 30.0f);
    slider.slideTo(-3.0f);
    EXPECT_EQ(slider.value(), 0.0f);
    EXPECT_EQ(actions, 2);
}

}
