/*
 * Builds test videos with ffmpeg and reads back the frame number that a counter video draws in its
 * top band.
 */
#include "tests/support/TestVideos.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace mediatest {

QString makeVideo(const QString& name, const QStringList& arguments)
{
    // Static, so every video made by the process shares one folder that lasts until exit; a
    // repeated name is overwritten because of -y.
    static QTemporaryDir folder;
    const QString path = folder.filePath(name);
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"), QStringList { "-y", "-nostdin", "-loglevel", "error" } + arguments + QStringList { path });
    if (!ffmpeg.waitForFinished(120000) || ffmpeg.exitStatus() != QProcess::NormalExit || ffmpeg.exitCode() != 0) {
        ADD_FAILURE() << "ffmpeg failed making " << name.toStdString() << ": "
                      << ffmpeg.readAllStandardError().toStdString();
        return {};
    }
    return path;
}

QStringList counterInput(int frames, int rate)
{
    // Above row 48, each 16-pixel column block k shows bit k of frame number N as luma 235 or 16;
    // below it is a moving sine texture. For example, frame 5 (binary 101) lights blocks 0 and 2.
    return { "-f", "lavfi", "-i", QStringLiteral("nullsrc=s=160x96:r=%1").arg(rate), "-frames:v", QString::number(frames),
             "-vf", "geq=lum='if(lt(Y,48),if(bitand(floor(N/pow(2,floor(X/16))),1),235,16),"
                    "128+60*sin(X/7+N/3))':cb=128:cr=128,format=yuv420p" };
}

QStringList h264WithBFrames(int keyInterval)
{
    return { "-c:v", "libx264", "-preset", "veryfast",
             QStringLiteral("-x264-params"),
             QStringLiteral("bframes=3:b-adapt=0:scenecut=0:keyint=%1:min-keyint=%1").arg(keyInterval) };
}

int frameNumberShown(const QImage& still)
{
    if (still.width() != 160 || still.height() != 96)
        return -1;
    int number = 0;
    for (int bit = 0; bit < 10; ++bit) {
        int sum = 0;
        // Only the central 8x8 pixels of each block, rows 20 to 27, are averaged, away from the
        // block's edges.
        for (int y = 20; y < 28; ++y) {
            for (int x = 16 * bit + 4; x < 16 * bit + 12; ++x)
                sum += qGray(still.pixel(x, y));
        }
        const int gray = sum / 64;
        if (gray > 190)
            number |= 1 << bit;
        else if (gray > 60)
            return -1;
    }
    return number;
}

}
