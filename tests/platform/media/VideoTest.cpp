#include "platform/media/VideoDuration.h"
#include "platform/media/VideoStillReader.h"
#include "platform/media/VideoStillSeries.h"
#include "tests/support/TestVideos.h"

#include <QFile>
#include <QFileInfo>
#include <QTransform>
#include <cmath>
#include <gtest/gtest.h>

using mediatest::counterInput;
using mediatest::frameNumberShown;
using mediatest::h264WithBFrames;
using mediatest::makeVideo;

namespace {

// At 25 fps the frame shown at t is frame floor(25 t).
int frameAt(double seconds)
{
    return int(std::floor(seconds * 25 + 1e-9));
}

void expectFramesShown(const QString& video, const std::vector<double>& times)
{
    platform::VideoStillReader reader(video);
    ASSERT_TRUE(reader.isOpen());
    for (const double t : times) {
        const QImage still = reader.stillAt(t);
        ASSERT_FALSE(still.isNull()) << "t=" << t;
        EXPECT_EQ(frameNumberShown(still), std::min(frameAt(t), 224)) << "t=" << t;
    }
}

TEST(VideoStillReader, StillsShowTheFrameOfTheirTimeExactly)
{
    const QString video = makeVideo("counter.mp4", counterInput(225) + h264WithBFrames(50));
    ASSERT_FALSE(video.isEmpty());

    // The program's series: 32-bit float multiples of the interval.
    std::vector<double> series;
    for (int m = 0; m < 15; ++m)
        series.push_back(double(float(m) * 0.6f));
    expectFramesShown(video, series);

    // Uneven steps: times between frames, B-frames, the same time twice, jumps over key frames
    // (every 2 s) and steps shorter than the one before, which the reader cannot foresee.
    expectFramesShown(video, { 0.0, 0.039, 0.04, 0.5, 0.52, 0.53, 2.0, 2.04, 3.99, 4.0, 4.01, 7.3, 7.3,
                               7.33, 8.96, 9.0 });
}

// Spans decoded side by side still give each time its own frame, handed out in any order asked,
// including times in the same span as others, past the end, and a series that goes back.
TEST(VideoStillSeries, SpansDecodedSideBySideGiveTheExactFrameOfEachTime)
{
    const QString video = makeVideo("counter.mp4", counterInput(225) + h264WithBFrames(50));
    ASSERT_FALSE(video.isEmpty());
    QList<double> times;
    for (int m = 0; m < 14; ++m)
        times.append(double(float(m) * 0.6f));
    times << 0.04 << 8.99 << 9.5;
    platform::VideoStillSeries series(video, times);
    EXPECT_GT(series.spanCount(), 2);  // a key frame every 2 s
    for (const int i : { 3, 0, 1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15 })
        EXPECT_EQ(frameNumberShown(series.take(i)), frameAt(times.at(i))) << "t=" << times.at(i);
    EXPECT_TRUE(series.take(16).isNull());  // past the end
    EXPECT_TRUE(series.take(0).isNull());   // taken already

    // Leaving early, with stills still being decoded, ends cleanly.
    { platform::VideoStillSeries unfinished(video, times); EXPECT_EQ(frameNumberShown(unfinished.take(1)), 15); }

    platform::VideoStillSeries unreadable(QFileInfo(video).path() + "/missing.mp4", { 0.0, 1.0 });
    EXPECT_TRUE(unreadable.take(0).isNull());
    EXPECT_TRUE(unreadable.take(1).isNull());
}

TEST(VideoStillReader, NothingOutsideTheVideoAndEarlierTimesStartAgain)
{
    const QString video = makeVideo("counter.mp4", counterInput(225) + h264WithBFrames(50));
    platform::VideoStillReader reader(video);
    EXPECT_EQ(frameNumberShown(reader.stillAt(5.0)), 125);
    EXPECT_TRUE(reader.stillAt(-0.01).isNull());
    EXPECT_TRUE(reader.stillAt(9.01).isNull());
    EXPECT_TRUE(reader.stillAt(std::nan("")).isNull());
    EXPECT_EQ(frameNumberShown(reader.stillAt(1.0)), 25);
    EXPECT_EQ(frameNumberShown(reader.stillAt(0.99)), 24);
}

TEST(VideoStillReader, TimesCountFromTheFirstFrame)
{
    // MPEG-TS output starts its clock well above zero.
    const QString video = makeVideo("counter.ts", counterInput(75) + h264WithBFrames(25) + QStringList { "-f", "mpegts" });
    expectFramesShown(video, { 0.0, 0.6, 1.0, 2.5, 2.96 });
}

// Upright means as FFmpeg's own player turns it by the display matrix.
QImage stillByFfmpegTool(const QString& video, int frame)
{
    const QString png = makeVideo(QFileInfo(video).completeBaseName() + ".png",
                                  { "-i", video, "-vf", QStringLiteral("select=eq(n\\,%1)").arg(frame), "-frames:v", "1" });
    return QImage(png).convertToFormat(QImage::Format_RGB32);
}

int largestDifference(const QImage& a, const QImage& b)
{
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x)
            largest = std::max(largest, std::abs(qGray(a.pixel(x, y)) - qGray(b.pixel(x, y))));
    }
    return largest;
}

TEST(VideoStillReader, RotatedVideoGivesUprightStills)
{
    const QString plain = makeVideo("plain.mp4", counterInput(50) + h264WithBFrames(25));
    for (const int degrees : { 90, 180, 270 }) {
        // The tool writes the rotation only when it copies the stream.
        const QString video = makeVideo(QStringLiteral("rotated%1.mp4").arg(degrees),
                                        { "-i", plain, "-c", "copy", "-metadata:s:v:0", QStringLiteral("rotate=%1").arg(degrees) });
        platform::VideoStillReader reader(video);
        const QImage still = reader.stillAt(1.0);
        ASSERT_EQ(still.size(), degrees == 180 ? QSize(160, 96) : QSize(96, 160)) << degrees;
        const QImage expected = stillByFfmpegTool(video, 25);
        ASSERT_EQ(expected.size(), still.size());
        EXPECT_LE(largestDifference(still, expected), 8) << degrees;
    }
}

TEST(VideoDuration, MeasuredPrecisely)
{
    const struct {
        const char* name;
        double seconds;
        QStringList container;
    } cases[] = {
        { "nine.mp4", 9, {} },
        { "one-and-a-half.mp4", 1.5, {} },
        { "under-one.mp4", 0.9, {} },
        { "clock-offset.ts", 3, { "-f", "mpegts" } },
        // Written as a live stream, a Matroska file has no length in its header: it is read through.
        { "live.mkv", 3, { "-live", "1" } },
    };
    // At 20 fps each length is a whole number of frames.
    for (const auto& c : cases) {
        const QString path = makeVideo(c.name, counterInput(int(c.seconds * 20), 20) + h264WithBFrames(25) + c.container);
        EXPECT_NEAR(platform::videoDuration(path), c.seconds, 1e-6) << c.name;
    }
}

// Lengths are kept for the run, but a file replaced at the same path is measured anew.
TEST(VideoDuration, ReplacedFileIsMeasuredAgain)
{
    const QString path = makeVideo("replaced.mp4", counterInput(40, 20) + h264WithBFrames(25));
    EXPECT_NEAR(platform::videoDuration(path), 2.0, 1e-6);
    const QString longer = makeVideo("longer.mp4", counterInput(60, 20) + h264WithBFrames(25));
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QFile::copy(longer, path));
    EXPECT_NEAR(platform::videoDuration(path), 3.0, 1e-6);
}

// A name that promises the wrong container, or none at all, still opens the video by its content.
TEST(VideoFiles, ContainerIsFoundWhateverTheNameSays)
{
    const QString matroska = makeVideo("counter.mkv", counterInput(225) + h264WithBFrames(50));
    const QString mp4 = makeVideo("counter.mp4", counterInput(225) + h264WithBFrames(50));
    ASSERT_FALSE(matroska.isEmpty());
    ASSERT_FALSE(mp4.isEmpty());
    const QString folder = QFileInfo(mp4).path();
    for (const auto& [source, name] : { std::pair { matroska, "matroska-named.mp4" }, std::pair { mp4, "mp4-named.mkv" },
                                        std::pair { mp4, "mp4-unnamed" } }) {
        const QString copy = folder + "/" + name;
        QFile::remove(copy);
        ASSERT_TRUE(QFile::copy(source, copy));
        EXPECT_NEAR(platform::videoDuration(copy), 9.0, 1e-6) << name;
        expectFramesShown(copy, { 0.0, 0.52, 4.01, 8.96 });
    }
}

TEST(VideoFiles, UnusableFilesGiveNoDurationAndNoStill)
{
    const QString good = makeVideo("counter.mp4", counterInput(50) + h264WithBFrames(25));
    const QString audio = makeVideo("audio-only.mp4", { "-f", "lavfi", "-i", "sine=d=2", "-c:a", "aac" });
    const QString folder = QFileInfo(good).path();
    const auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile file(folder + "/" + name);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    };
    QFile goodFile(good);
    ASSERT_TRUE(goodFile.open(QIODevice::ReadOnly));
    const QByteArray goodBytes = goodFile.readAll();

    for (const QString& path : { write("empty.mp4", {}), write("truncated.mp4", goodBytes.left(goodBytes.size() / 2)),
                                 write("text.mp4", "This is not a video.\n"), audio, folder + "/missing.mp4" }) {
        EXPECT_EQ(platform::videoDuration(path), 0.0) << path.toStdString();
        platform::VideoStillReader reader(path);
        EXPECT_FALSE(reader.isOpen()) << path.toStdString();
        EXPECT_TRUE(reader.stillAt(0).isNull()) << path.toStdString();
    }
}

}
