/*
 * Converts one decoded FFmpeg frame to a QImage through swscale. Scaling and colour conversion
 * happen in one pass straight into an RGB32 buffer that Qt owns, and Qt then rotates the image if
 * asked. mScaler is handed back to sws_getCachedContext on each call. That function returns the
 * same context when the sizes, formats and flags match, and otherwise frees it and makes a new
 * one. Colour matrix and range are set only for non-RGB sources.
 */
#include "platform/media/FrameToImage.h"

#include <QTransform>
#include <algorithm>
#include <cmath>

extern "C" {
#include <libavutil/pixdesc.h>
}

namespace platform::ffmpeg {
namespace {

// The old "J" formats mean full-range YUV; the converter wants the plain format and the range apart.
AVPixelFormat withoutFullRangeAlias(AVPixelFormat format, bool* fullRange)
{
    switch (format) {
    // Each alias sets fullRange and gives its plain format; for other formats the caller's value,
    // taken from color_range, is left as it was.
    case AV_PIX_FMT_YUVJ420P: *fullRange = true; return AV_PIX_FMT_YUV420P;
    case AV_PIX_FMT_YUVJ422P: *fullRange = true; return AV_PIX_FMT_YUV422P;
    case AV_PIX_FMT_YUVJ444P: *fullRange = true; return AV_PIX_FMT_YUV444P;
    case AV_PIX_FMT_YUVJ440P: *fullRange = true; return AV_PIX_FMT_YUV440P;
    case AV_PIX_FMT_YUVJ411P: *fullRange = true; return AV_PIX_FMT_YUV411P;
    default: return format;
    }
}

int swsColorspace(AVColorSpace space)
{
    // Unspecified or unlisted colour spaces are treated as BT.601.
    switch (space) {
    case AVCOL_SPC_BT709: return SWS_CS_ITU709;
    case AVCOL_SPC_FCC: return SWS_CS_FCC;
    case AVCOL_SPC_SMPTE240M: return SWS_CS_SMPTE240M;
    case AVCOL_SPC_BT2020_NCL:
    case AVCOL_SPC_BT2020_CL: return SWS_CS_BT2020;
    default: return SWS_CS_ITU601;
    }
}

}

QImage FrameToImage::convert(const AVFrame* frame, int clockwiseRotation, int smallestSide)
{
    if (!frame || frame->width <= 0 || frame->height <= 0)
        return {};
    int width = frame->width;
    int height = frame->height;
    // Only shrinks. For example, 1920x1080 with smallestSide 720 gives a factor of 0.667, so the
    // output is 1280x720. A picture whose shorter side is already at most smallestSide keeps its
    // frame size.
    if (smallestSide > 0 && std::min(width, height) > smallestSide) {
        const double factor = double(smallestSide) / std::min(width, height);
        width = std::max(1, int(std::lround(width * factor)));
        height = std::max(1, int(std::lround(height * factor)));
    }
    bool fullRange = frame->color_range == AVCOL_RANGE_JPEG;
    const AVPixelFormat source = withoutFullRangeAlias(AVPixelFormat(frame->format), &fullRange);
    // release() passes ownership to sws_getCachedContext, which reuses or frees that context.
    // reset() takes what it returns, which is null on failure.
    mScaler.reset(sws_getCachedContext(mScaler.release(), frame->width, frame->height, source,
                                       width, height, AV_PIX_FMT_RGB32,
                                       // Shrinking averages the pixels each output pixel covers.
                                       width == frame->width && height == frame->height ? SWS_BICUBIC : SWS_AREA,
                                       nullptr, nullptr, nullptr));
    if (!mScaler)
        return {};
    const AVPixFmtDescriptor* descriptor = av_pix_fmt_desc_get(source);
    if (!descriptor)
        return {};
    if (!(descriptor->flags & AV_PIX_FMT_FLAG_RGB)) {
        const int* coefficients = sws_getCoefficients(swsColorspace(frame->colorspace));
        // Output range 1 is full-range RGB. Brightness 0 and contrast and saturation of 1<<16 are
        // the neutral values in swscale's 16.16 fixed point.
        if (sws_setColorspaceDetails(mScaler.get(), coefficients, fullRange ? 1 : 0, coefficients, 1, 0,
                                     1 << 16, 1 << 16) < 0)
            return {};
    }

    QImage image(width, height, QImage::Format_RGB32);
    if (image.isNull())
        return {};
    // RGB32 is a single packed plane, so the other slots stay empty.
    uint8_t* planes[4] = { image.bits(), nullptr, nullptr, nullptr };
    const int strides[4] = { int(image.bytesPerLine()), 0, 0, 0 };
    // sws_scale answers the number of output rows written; anything short of the full height
    // counts as failure.
    if (sws_scale(mScaler.get(), frame->data, frame->linesize, 0, frame->height, planes, strides) != height)
        return {};
    // A quarter turn swaps the sides, so 1280x720 becomes 720x1280.
    if (clockwiseRotation == 0)
        return image;
    // Qt turns clockwise for positive angles, its y axis pointing down.
    return image.transformed(QTransform().rotate(clockwiseRotation));
}

}
