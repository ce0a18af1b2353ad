#include "platform/media/VideoReaderHandOver.h"
#include "platform/media/VideoStillReader.h"
#include "platform/media/VideoStillSeries.h"
#include "tests/support/TestVideos.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using mediatest::counterInput;
using mediatest::frameNumberShown;
using mediatest::h264WithBFrames;
using mediatest::makeVideo;
using platform::VideoReaderHandOver;
using platform::VideoStillReader;

namespace {

// As the review screen makes it: one decoding thread, no decoding ahead, small stills.
std::unique_ptr<VideoStillReader> reviewReader(const QString& video)
{
    return std::make_unique<VideoStillReader>(video, VideoStillReader::Options { 1, false, 48 });
}

void handOver(const QString& video, std::unique_ptr<VideoStillReader> reader)
{
    VideoReaderHandOver::Ticket(video).handOver(std::move(reader));
}

TEST(VideoReaderHandOver, TheReaderGoesOnceToTheNextReaderOfThatVersionOfTheFile)
{
    const QString video = makeVideo("handover.mp4", counterInput(50) + h264WithBFrames(25));
    const QString other = makeVideo("handover-other.mp4", counterInput(50) + h264WithBFrames(25));
    ASSERT_FALSE(video.isEmpty());
    ASSERT_FALSE(other.isEmpty());

    auto reader = reviewReader(video);
    VideoStillReader* const handed = reader.get();
    handOver(video, std::move(reader));
    EXPECT_EQ(VideoReaderHandOver::take(video).get(), handed);
    EXPECT_EQ(VideoReaderHandOver::take(video), nullptr);

    // A taker of another file drops it.
    handOver(video, reviewReader(video));
    EXPECT_EQ(VideoReaderHandOver::take(other), nullptr);
    EXPECT_EQ(VideoReaderHandOver::take(video), nullptr);

    // One still busy is not waited for, and is dropped when it comes.
    {
        VideoReaderHandOver::Ticket busy(video);
        EXPECT_EQ(VideoReaderHandOver::take(video), nullptr);
        busy.handOver(reviewReader(video));
    }
    EXPECT_EQ(VideoReaderHandOver::take(video), nullptr);

    // A ticket dropped without a reader, and a file that cannot be opened, hand nothing over.
    { VideoReaderHandOver::Ticket dropped(video); }
    EXPECT_EQ(VideoReaderHandOver::take(video), nullptr);
    handOver(video, reviewReader(QFileInfo(video).path() + "/missing.mp4"));
    EXPECT_EQ(VideoReaderHandOver::take(video), nullptr);

    // The file replaced at the same path is another version.
    handOver(video, reviewReader(video));
    ASSERT_TRUE(QFile::remove(video));
    ASSERT_TRUE(QFile::copy(other, video));
    EXPECT_EQ(VideoReaderHandOver::take(video), nullptr);
}

// Wherever the review left its reader, the series that takes it over gives each time its frame,
// at the series' own size.
TEST(VideoReaderHandOver, SeriesOverAHandedOverReaderStaysFrameExact)
{
    const QString video = makeVideo("handover-exact.mp4", counterInput(225) + h264WithBFrames(50));
    ASSERT_FALSE(video.isEmpty());
    QList<double> times;
    for (int m = 0; m < 15; ++m)
        times.append(double(float(m) * 0.6f));
    for (const double reviewed : { 0.0, 0.5, 5.0 }) {
        auto reader = reviewReader(video);
        ASSERT_EQ(reader->stillAt(reviewed).height(), 48) << reviewed;
        handOver(video, std::move(reader));
        platform::VideoStillSeries series(video, times);
        EXPECT_EQ(VideoReaderHandOver::take(video), nullptr) << "the series took it";
        for (int i = 0; i < times.size(); ++i) {
            const QImage still = series.take(i);
            EXPECT_EQ(still.height(), 96) << reviewed;  // the whole picture, as the series asks
            EXPECT_EQ(frameNumberShown(still), int(std::floor(times.at(i) * 25 + 1e-9))) << "reviewed " << reviewed << " t=" << times.at(i);
        }
    }
}

}
