#include "platform/media/VideoDuration.h"

#include "platform/core/Files.h"
#include "platform/media/VideoFile.h"

#include <QHash>
#include <mutex>

namespace platform {
namespace {

// Durations measured in this run, by file and version: the picker's review and the extraction
// that follows it ask for the same file, and a file without a usable header is read through.
struct MeasuredDurations {
    std::mutex mutex;
    QHash<QString, double> seconds;
};

MeasuredDurations& measured()
{
    static MeasuredDurations durations;
    return durations;
}

double measure(const QString& path)
{
    auto file = ffmpeg::VideoFile::open(path);
    if (!file)
        return 0;
    if (const auto declared = file->declaredDuration())
        return *declared;
    return file->scannedDuration();
}

}

double videoDuration(const QString& path)
{
    const QString key = files::versionKey(path);
    if (key.isEmpty())
        return 0;
    MeasuredDurations& durations = measured();
    {
        std::lock_guard lock(durations.mutex);
        if (const auto found = durations.seconds.constFind(key); found != durations.seconds.constEnd())
            return *found;
    }
    const double seconds = measure(path);
    std::lock_guard lock(durations.mutex);
    durations.seconds.insert(key, seconds);
    return seconds;
}

}
