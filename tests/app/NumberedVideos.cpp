/*
 * Builds numbered test videos once per run and reads the frame number back out of frames cut from
 * them, so a test can tell exactly which source frame it got.
 */
#include "NumberedVideos.h"

#include "tests/support/TestVideos.h"

#include <QMap>
#include <cmath>

namespace frametest {

QString numberedVideo(int frames)
{
    // Keyed by frame count. A failed build returns the empty path without caching it, so a later
    // call tries again.
    static QMap<int, QString> made;
    if (!made.contains(frames)) {
        // The band is floor(Y/4); luma is 235 where bit band of frame index N is set and 16 where
        // it is not, with neutral chroma.
        const QStringList input { "-f", "lavfi", "-i", "nullsrc=s=64x40:r=25", "-frames:v", QString::number(frames), "-vf",
                                  "geq=lum='if(bitand(floor(N/pow(2,floor(Y/4))),1),235,16)':cb=128:cr=128,format=yuv420p" };
        const QString path = mediatest::makeVideo(QStringLiteral("numbered_%1.mp4").arg(frames), input + mediatest::h264WithBFrames(50));
        if (path.isEmpty())
            return path;
        made.insert(frames, path);
    }
    return made.value(frames);
}

int numberInFrame(const QImage& frame)
{
    // Scaling 40 source rows to 320 gives 32 rows per band. Only rows 12 to 19 and columns 140 to
    // 179 of each band are averaged, away from the band edges.
    if (frame.width() != 320 || frame.height() != 320)
        return -1;
    int number = 0;
    for (int bit = 0; bit < 10; ++bit) {
        int sum = 0;
        for (int y = 32 * bit + 12; y < 32 * bit + 20; ++y) {
            for (int x = 140; x < 180; ++x)
                sum += qGray(frame.pixel(x, y));
        }
        const int gray = sum / (8 * 40);
        // An average above 190 sets the bit, 60 or below leaves it clear, and anything in between
        // gives -1. For example, band 3 averaging 230 adds 8.
        if (gray > 190)
            number |= 1 << bit;
        else if (gray > 60)
            return -1;
    }
    return number;
}

int frameNumberAt(double seconds)
{
    // The small epsilon stops a product that floating point leaves just below a whole number from
    // flooring one frame low; 1.03 s gives 25.75, which is frame 25.
    return int(std::floor(seconds * 25 + 1e-9));
}

}
