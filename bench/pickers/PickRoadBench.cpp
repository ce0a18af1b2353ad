// The main thread on the pick road: a library movie picker opens on the photo library that the
// settings name (TAVIK_SETTINGS) and finishes its scan; then, with a 1 ms timer measuring the event
// loop, the movie is chosen and used at once, as `pick-video` does, and the stills are extracted
// on a worker as the program's frame extraction does (40 at most, cut square at 320x320). With
// "look", the movie is used once the review shows its still, as a person would. Prints
//   stall <longest gap between timer ticks, ms> wall <use to last still, s> cpu <pick to last still, s>
//
//   QT_QPA_PLATFORM=offscreen pick_road_bench VIDEO [INTERVAL_SECONDS] [look]

#include "bench/media/SquareFrame.h"
#include "platform/core/PendingWork.h"
#include "platform/media/VideoDuration.h"
#include "platform/media/VideoStillSeries.h"
#include "platform/pickers/ImagePickerController.h"
#include "platform/pickers/PickerInfoKeys.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <thread>

namespace {

double cpuSeconds()
{
    timespec now {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

class Road : public platform::ImagePickerControllerDelegate {
public:
    Road(double interval, const QElapsedTimer& sharedClock) : mInterval(interval), clock(sharedClock) { }
    ~Road() override
    {
        if (mWorker.joinable())
            mWorker.join();
    }
    std::atomic<bool> done { false };
    std::atomic<int> stills { 0 };
    double cpuAtDone = 0;
    qint64 doneAt = 0;

    void imagePickerControllerDidFinishPickingMediaWithInfo(platform::ImagePickerController&, const QVariantMap& info) override
    {
        const QString path = info.value(platform::UIImagePickerControllerMediaURL).toUrl().toLocalFile();
        mWorker = std::thread([this, path] {
            const double duration = platform::videoDuration(path);
            const int count = std::min(40, int(std::trunc(duration) / mInterval));
            QList<double> times;
            for (int m = 0; m < count; ++m)
                times.append(double(float(m) * float(mInterval)));
            platform::VideoStillSeries series(path, times, bench::squareFrame, 320);
            for (int m = 0; m < count; ++m)
                stills += series.take(m).isNull() ? 0 : 1;
            cpuAtDone = cpuSeconds();
            doneAt = clock.nsecsElapsed();
            done = true;
        });
    }
    void imagePickerControllerDidCancel(platform::ImagePickerController&) override { done = true; }

private:
    double mInterval;
    const QElapsedTimer& clock;
    std::thread mWorker;
};

}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s VIDEO [INTERVAL_SECONDS] [look]\n", argv[0]);
        return 2;
    }
    const QString video = QFileInfo(QString::fromLocal8Bit(argv[1])).canonicalFilePath();
    QElapsedTimer clock;
    Road road(argc > 2 ? std::atof(argv[2]) : 0.6, clock);
    const bool look = argc > 3 && std::strcmp(argv[3], "look") == 0;

    platform::ImagePickerController picker;
    picker.setDelegate(&road);
    picker.setAllowsEditing(true);
    picker.view();
    while (picker.describe().value(QStringLiteral("loading")).toBool(true))
        app.processEvents(QEventLoop::AllEvents, 5);

    qint64 last = 0;
    qint64 longest = 0;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, now - last);
        last = now;
    });
    bool chosen = false;
    double cpuAtPick = 0;
    qint64 usedAt = 0;
    const auto use = [&] {
        usedAt = clock.nsecsElapsed();
        picker.useMovie();
    };
    QTimer waitForStill;
    QObject::connect(&waitForStill, &QTimer::timeout, [&] {
        if (platform::PendingWork::count() > 0)
            return;
        waitForStill.stop();
        use();
    });
    QTimer::singleShot(20, [&] {
        cpuAtPick = cpuSeconds();
        chosen = picker.chooseMovie(video);
        if (!chosen)
            return;
        if (look)
            waitForStill.start(5);  // a person looks at the review's still before using the movie
        else
            use();
    });
    clock.start();
    tick.start();
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (road.done || (!chosen && clock.elapsed() > 1000))
            loop.quit();
    });
    poll.start(5);
    loop.exec();
    if (!chosen) {
        std::fprintf(stderr, "%s is not a movie of the photo library\n", argv[1]);
        return 1;
    }
    std::printf("stall %.1f wall %.3f cpu %.3f stills %d\n", double(longest) / 1e6,
                double(road.doneAt - usedAt) / 1e9, road.cpuAtDone - cpuAtPick, road.stills.load());
    return 0;
}
