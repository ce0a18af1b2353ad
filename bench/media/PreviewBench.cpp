// Times a preview rebuild, reading the frame files thumb_0.jpg ... back as images through the
// media layer, against decoding the same files with libjpeg-turbo alone. Both run in this one
// process, alternating, after a warm-up; the medians of the rounds are printed as
//   media <wall s> <cpu s>
//   libjpeg <wall s> <cpu s>
//
//   media_preview_bench FOLDER [COUNT] [ROUNDS]

#include "platform/media/ImageFiles.h"

#include <QFile>
#include <QImage>
#include <QList>
#include <QString>
#include <algorithm>
#include <chrono>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

#include <jpeglib.h>

namespace {

// One measurement of a piece of work: elapsed wall seconds and process CPU seconds.
struct Times {
    double wall = 0;
    double cpu = 0;
};

// CPU time of the whole process with every thread included, so work the media layer hands to other
// threads is counted too.
double cpuSeconds()
{
    timespec now {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// Runs `work` once and returns the wall and CPU seconds it took.
template <typename Work>
Times measure(Work work)
{
    const auto wallStart = std::chrono::steady_clock::now();
    const double cpuStart = cpuSeconds();
    work();
    return { std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count(),
             cpuSeconds() - cpuStart };
}

// base must stay the first member, because libjpeg hands back a pointer to it and jumpOut casts
// that pointer to the whole ErrorManager to reach the jump buffer.
struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

// Replaces libjpeg's fatal-error exit, which would end the process, with a jump back into
// decodeWithLibjpeg.
[[noreturn]] void jumpOut(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->jump, 1);
}

// The whole file decoded to RGB; false when it is no JPEG.
bool decodeWithLibjpeg(const QByteArray& bytes, std::vector<unsigned char>* pixels)
{
    jpeg_decompress_struct info;
    ErrorManager errors;
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = jumpOut;
    // A libjpeg error lands here through jumpOut; the decompressor is freed and the file counts as
    // unreadable.
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.constData()), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    // Bytes per RGB row: a 320x320 frame gives 320 * 3 = 960 per row and 307200 in all.
    const size_t stride = size_t(info.output_width) * size_t(info.output_components);
    pixels->resize(stride * info.output_height);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = pixels->data() + stride * info.output_scanline;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

// Takes the value at index size/2 of the sorted copy: with the default 15 rounds that is the 8th
// smallest, and with an even count it is the upper of the two middle values.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FOLDER [COUNT] [ROUNDS]\n", argv[0]);
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const int count = argc > 2 ? std::atoi(argv[2]) : 40;
    const int rounds = argc > 3 ? std::atoi(argv[3]) : 15;
    const auto path = [&](int i) { return folder + QStringLiteral("/thumb_%1.jpg").arg(i); };

    bool allRead = true;
    const auto throughMedia = [&] {
        QList<QImage> images;
        for (int i = 0; i < count; ++i) {
            const QImage image = platform::readImageFile(path(i));
            allRead = allRead && !image.isNull();
            images.append(image);
        }
    };
    const auto withLibjpeg = [&] {
        std::vector<std::vector<unsigned char>> images(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) {
            QFile file(path(i));
            allRead = allRead && file.open(QIODevice::ReadOnly) && decodeWithLibjpeg(file.readAll(), &images[size_t(i)]);
        }
    };

    // One untimed pass of each comes first, so first-read costs of the files and libraries fall
    // outside the rounds.
    throughMedia();
    withLibjpeg();
    std::vector<double> mediaWall, mediaCpu, jpegWall, jpegCpu;
    // Each round times both ways back to back, so drift of the machine over the run falls on both
    // series.
    for (int round = 0; round < rounds; ++round) {
        const Times media = measure(throughMedia);
        const Times jpeg = measure(withLibjpeg);
        mediaWall.push_back(media.wall);
        mediaCpu.push_back(media.cpu);
        jpegWall.push_back(jpeg.wall);
        jpegCpu.push_back(jpeg.cpu);
    }
    // Reading failures are gathered across the warm-up and every round and are only reported here,
    // after the timing.
    if (!allRead) {
        std::fprintf(stderr, "some frame files could not be read\n");
        return 1;
    }
    std::printf("media %.6f %.6f\n", median(mediaWall), median(mediaCpu));
    std::printf("libjpeg %.6f %.6f\n", median(jpegWall), median(jpegCpu));
    return 0;
}
