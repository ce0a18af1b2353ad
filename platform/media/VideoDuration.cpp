#include "platform/media/VideoDuration.h"

#include "platform/media/VideoFile.h"

namespace platform {

double videoDuration(const QString& path)
{
    auto file = ffmpeg::VideoFile::open(path);
    if (!file)
        return 0;
    if (const auto declared = file->declaredDuration())
        return *declared;
    return file->scannedDuration();
}

}
