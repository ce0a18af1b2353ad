#include "platform/media/JpegEncoder.h"

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include <jpeglib.h>

namespace platform {
namespace {

struct MallocFreer {
    void operator()(unsigned char* buffer) const { std::free(buffer); }
};

// libjpeg reports a fatal error by calling error_exit, which must not return: jump back out.
struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

[[noreturn]] void jumpOut(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->jump, 1);
}

// Only plain C data lives in this frame, so the long jump skips no destructor. On success the
// buffer that libjpeg allocated is handed to the caller, who frees it; on failure it is freed here.
bool compress(const QImage& rgb, int quality, unsigned char** buffer, unsigned long* size)
{
    jpeg_compress_struct info;
    ErrorManager errors;
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = jumpOut;
    if (setjmp(errors.jump)) {
        jpeg_destroy_compress(&info);
        std::free(*buffer);
        *buffer = nullptr;
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, buffer, size);
    info.image_width = JDIMENSION(rgb.width());
    info.image_height = JDIMENSION(rgb.height());
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(rgb.constScanLine(int(info.next_scanline)));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

}

std::optional<QByteArray> jpegRepresentation(const QImage& image, double quality)
{
    if (image.isNull() || !std::isfinite(quality))
        return std::nullopt;
    const QImage rgb = image.format() == QImage::Format_RGB888 ? image : image.convertToFormat(QImage::Format_RGB888);
    if (rgb.isNull())
        return std::nullopt;
    const int scale = std::clamp(int(std::lround(quality * 100)), 1, 100);
    unsigned char* raw = nullptr;
    unsigned long size = 0;
    if (!compress(rgb, scale, &raw, &size))
        return std::nullopt;
    const std::unique_ptr<unsigned char, MallocFreer> buffer(raw);
    return QByteArray(reinterpret_cast<const char*>(buffer.get()), qsizetype(size));
}

}
