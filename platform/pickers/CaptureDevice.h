#pragma once

#include "platform/media/FfmpegHandles.h"

#include <QString>

namespace platform {

// The camera named by the setting `cameraDevice`, as an FFmpeg input:
//   ""                        the first video4linux camera, /dev/video0
//   "/dev/video1"             a video4linux camera by its device file
//   "FORMAT:TARGET"           any FFmpeg input format or device with what it opens, for example
//                             "v4l2:/dev/video1", "lavfi:testsrc=size=320x240:rate=25" (a
//                             synthetic picture for tests and demos) or "x11grab::0.0"
// FORMAT is a lower-case FFmpeg input name (letters, digits and "_"); TARGET is handed over as is.
// Keeps FFmpeg's own messages (encoder statistics, probing notes, complaints about a broken
// file) out of the program's output; the program logs its failures in its own words.
void quietFfmpegLog();

struct CaptureDevice {
    QString format;
    QString target;

    static CaptureDevice fromSetting();
    static CaptureDevice parse(const QString& setting);
    QString describe() const { return format + QLatin1Char(':') + target; }

    // The device opened for reading with its streams probed; null (and a sentence in `error`)
    // when it cannot be opened.
    ffmpeg::FormatPtr open(QString* error) const;
};

}
