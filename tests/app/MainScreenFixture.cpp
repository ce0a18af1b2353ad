/*
 * Helpers for the main screen fixture: they write frame files into the fresh home, create the
 * controller lazily, find its named child controls, and pump events until the program's pending
 * work is done.
 */
#include "MainScreenFixture.h"

#include "FrameStore.h"
#include "platform/core/PendingWork.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Slider.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QLabel>

void MainScreenTest::writeFrames(std::initializer_list<int> indexes, bool valid)
{
    // Every valid frame is the same 32x32 red JPEG; an invalid one holds text bytes at the frame
    // path instead.
    QImage image(32, 32, QImage::Format_RGB32);
    image.fill(Qt::red);
    for (int i : indexes) {
        if (valid) {
            // ASSERT_* only returns from this helper, so a caller goes on after a failed write
            // unless it checks for the failure.
            ASSERT_TRUE(image.save(FrameStore::framePath(i), "JPEG"));
        } else {
            QFile file(FrameStore::framePath(i));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("not a picture");
        }
    }
}

void MainScreenTest::writeFrameRange(int first, int last)
{
    for (int i = first; i <= last; ++i)
        writeFrames({ i });
}

BKViewController& MainScreenTest::load()
{
    // Made once per test; view() forces the view to load, so later control lookups find its
    // children.
    if (!controller) {
        controller = std::make_unique<BKViewController>();
        controller->view();
    }
    return *controller;
}

platform::Button* MainScreenTest::button(const char* name) { return control<platform::Button>(name); }
QLabel* MainScreenTest::label(const char* name) { return control<QLabel>(name); }
platform::Slider* MainScreenTest::slider() { return control<platform::Slider>("mSlider"); }
platform::ImageView* MainScreenTest::preview() { return control<platform::ImageView>("mImageView"); }

void MainScreenTest::waitIdle()
{
    const QDeadlineTimer deadline(30000);
    // Runs at least one round even when nothing is pending. DeferredDelete is sent explicitly
    // because processEvents outside an event loop leaves deleteLater objects alive. The loop ends
    // when PendingWork reaches zero or after 30 seconds, and a timeout does not fail the test.
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    } while (platform::PendingWork::count() > 0 && !deadline.hasExpired());
}
