/*
 * Drives the frame-extraction screen through a loaded controller. It feeds the controller
 * generated numbered videos and checks how many still frames are written, which moment of the
 * video each frame shows and what the preview plays. It also checks that unusable files leave the
 * earlier frames in place. Each test calls load(), picks a preset or a slider interval, runs
 * extraction, then reads the frames back through fixture helpers such as frameImage and
 * frameExists. The last test checks that a finished share makes the next appearance bump COUNT
 * once and raise one alert.
 */
#include "FramesFixture.h"
#include "NumberedVideos.h"

#include "FrameStore.h"
#include "UserPref.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Slider.h"
#include "tests/support/TestVideos.h"

#include <QFile>
#include <QTemporaryDir>
#include <functional>

using frametest::frameNumberAt;
using frametest::numberedVideo;
using frametest::numberInFrame;

namespace {

// Seconds between extracted frames, indexed by the preset passed to bindButtons or extractVideo.
// They are kept as float so the expected timestamps repeat the single-precision product.
constexpr float kPresetSeconds[] = { 0.07f, 0.6f, 0.9f };

struct CountCase {
    int videoFrames; // at 25 fps
    int preset;
    int expected;
};

class VideoFramesTest : public FramesTest { };

// Counts come from whole seconds over the 32-bit interval; each frame m shows the video at m times it.
TEST_F(VideoFramesTest, FrameCountsAndTheStillsTheyShow)
{
    // The expected counts show that the duration is cut to whole seconds: 1.52 s gives 1 / 0.07 →
    // 14. They also show a ceiling of 40, since 30 / 0.07 and 30 / 0.6 both give 40. In float, 3 /
    // 0.6f rounds to exactly 5 while 15 / 0.6f lands just under 25, hence 5 and 24.
    const CountCase cases[] = {
        { 225, 1, 14 }, // 9 s: 9 / 0.6 is just below 15
        { 375, 1, 24 }, // 15 s
        { 75, 1, 5 }, // 3 s
        { 750, 0, 40 }, { 750, 1, 40 }, { 750, 2, 33 }, // 30 s
        { 38, 0, 14 }, { 38, 1, 1 }, { 38, 2, 1 }, // 1.52 s
    };
    BKViewController& c = load();
    for (const CountCase& k : cases) {
        SCOPED_TRACE(testing::Message() << k.videoFrames << " frames, preset " << k.preset);
        const QString video = numberedVideo(k.videoFrames);
        ASSERT_FALSE(video.isEmpty());
        c.bindButtons(k.preset);
        ASSERT_EQ(c.saveThumbs(QUrl::fromLocalFile(video)), k.expected);
        EXPECT_EQ(c.thumNum(), k.expected);
        for (int m = 0; m < k.expected; ++m) {
            // Frame m must show the video at m × interval worked in float. For example, m = 13
            // with preset 1 gives 13 × 0.6f, then widened.
            const double t = double(float(m) * kPresetSeconds[k.preset]);
            EXPECT_EQ(numberInFrame(frameImage(m)), frameNumberAt(t)) << "frame " << m;
        }
        // No frame file exists past the last index, so extraction writes exactly `expected` files.
        EXPECT_FALSE(frameExists(k.expected));
    }
}

TEST_F(VideoFramesTest, PickedVideoIsExtractedWhenTheScreenShowsAgain)
{
    const QString video = numberedVideo(225);
    ASSERT_FALSE(video.isEmpty());
    // Twenty stale frames are more than the 14 this pick produces, so the later frameExists(14)
    // check shows the surplus old ones were cleared.
    writeFrameRange(0, 19);
    BKViewController& c = load();
    // Extraction below still steps by preset 1's 0.6 s; only the preview timing follows this
    // slider interval.
    slider()->slideTo(28); // 0.2 s per frame
    ASSERT_FLOAT_EQ(c.getInterval(), 0.2f);

    extractVideo(video, 1);
    EXPECT_EQ(c.thumNum(), 14);
    EXPECT_TRUE(c.needToConvert());
    EXPECT_FALSE(c.justPicked());
    EXPECT_EQ(BKViewControllerTestAccess::hud(c), nullptr);
    EXPECT_EQ(c.step(), 1);
    EXPECT_FALSE(frameExists(14));
    EXPECT_EQ(numberInFrame(frameImage(13)), frameNumberAt(double(13.0f * 0.6f)));

    // The preview plays the new frames, one pass lasting seconds-per-frame times the count.
    EXPECT_EQ(preview()->animationImages().size(), 14);
    // Both factors are float, so the product 0.2f × 14.0f is compared after widening rather than
    // the double 2.8.
    EXPECT_DOUBLE_EQ(preview()->animationDuration(), double(0.2f * 14.0f));
    EXPECT_EQ(preview()->animationRepeatCount(), 0);
    EXPECT_TRUE(preview()->isAnimating());

    // Showing again without a pick extracts nothing.
    QFile::remove(FrameStore::framePath(0));
    c.viewDidAppear(false);
    runUntilIdle();
    EXPECT_FALSE(frameExists(0));
}

struct BadVideo {
    const char* name;
    std::function<QString()> make;
};

QString writeFile(const QString& name, const QByteArray& bytes)
{
    // One static folder is shared by every call and lives until the program exits, so returned
    // paths stay valid across cases.
    static QTemporaryDir folder;
    const QString target = folder.filePath(name);
    QFile file(target);
    // A failed open or short write is reported without aborting; the path is still returned.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        ADD_FAILURE() << "could not write " << target.toStdString();
    return target;
}

QString truncatedCopy(const QString& video, const QString& name)
{
    QFile source(video);
    // An unreadable source yields an empty path, which the caller's non-empty assertion turns into
    // a failure.
    if (!source.open(QIODevice::ReadOnly))
        return {};
    const QByteArray all = source.readAll();
    // Keeps only the first half of the bytes.
    return writeFile(name, all.left(all.size() / 2));
}

// Nothing usable in the file: no frames, the earlier frame files untouched, the preview empty.
TEST_F(VideoFramesTest, VideosThatGiveNoFramesLeaveTheOldFramesUntouched)
{
    // The 23-frame video lasts 0.92 s, which is zero whole seconds.
    const BadVideo bad[] = {
        { "zero-byte file", [] { return writeFile("empty.mp4", {}); } },
        { "text named .mp4", [] { return writeFile("text.mp4", "This is not a video at all.\n"); } },
        { "truncated video", [] { return truncatedCopy(numberedVideo(225), "truncated.mp4"); } },
        { "audio only", [] { return mediatest::makeVideo("audio.mp4", { "-f", "lavfi", "-i", "sine=d=3", "-c:a", "aac" }); } },
        { "0.92 s video", [] { return numberedVideo(23); } },
        { "missing file", [] { return QStringLiteral("/nonexistent/video.mp4"); } },
    };
    // Five existing frames; frame 2's bytes are kept to show that no old file is rewritten.
    writeFrameRange(0, 4);
    const QByteArray oldFrame = frameBytes(2);
    BKViewController& c = load();
    ASSERT_EQ(c.thumNum(), 5);
    for (const BadVideo& b : bad) {
        SCOPED_TRACE(b.name);
        const QString path = b.make();
        ASSERT_FALSE(path.isEmpty());
        for (int preset : { 0, 1, 2 }) {
            extractVideo(path, preset);
            EXPECT_EQ(c.thumNum(), 0);
            EXPECT_TRUE(preview()->animationImages().isEmpty());
            for (int i = 0; i < 5; ++i)
                EXPECT_TRUE(frameExists(i)) << i;
            EXPECT_EQ(frameBytes(2), oldFrame);
        }
    }
    // 18 is six files times three presets, one log line per attempt.
    EXPECT_EQ(logText().count("DURATION OR MAX COUNT IS 0 - RETURN"), 18);
}

}

namespace {

TEST_F(FramesTest, ShownAgainAfterAShareRunsTheFeedbackPromptOnce)
{
    BKViewController& c = load();
    // Marks the share finished through the test-access hook before the screen appears.
    BKViewControllerTestAccess::finishShare(c);
    c.viewDidAppear(false);
    EXPECT_FALSE(c.justFinished());
    EXPECT_EQ(UserPref::getInt("COUNT"), 1);
    EXPECT_EQ(platform::AlertView::visibleAlerts().size(), 1);

    // A second appearance must not bump COUNT again.
    c.viewDidAppear(false);
    EXPECT_EQ(UserPref::getInt("COUNT"), 1);
    // Answers the shown alert with its first button.
    platform::AlertView::visibleAlerts().constFirst()->clickButtonAtIndex(0);
}

}
