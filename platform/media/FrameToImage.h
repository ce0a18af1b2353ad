#pragma once

// Inside the media library only: its users never see FFmpeg.

#include "platform/media/FfmpegHandles.h"

#include <QImage>

namespace platform::ffmpeg {

// Turns decoded frames into upright RGB32 images, reusing one converter while the frames keep
// their size and pixel format.
class FrameToImage {
public:
    // Null when the frame cannot be converted or the image cannot be allocated. With a
    // `smallestSide`, a larger picture is scaled in the same pass so that its shorter side has
    // that many pixels.
    QImage convert(const AVFrame* frame, int clockwiseRotation, int smallestSide = 0);

private:
    ScalerPtr mScaler;
};

}
