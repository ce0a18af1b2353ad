/*
 * Tests how the main screen assembles frame files into its GIF: the delay set by the speed slider,
 * the loop block, the exact bytes compared with ImageMagick's convert tool, when assembly runs
 * again, and what happens to the earlier file on failure. readGif opens the bytes with
 * ImageMagick's wand API and collects the facts that the tests compare. The frames are written
 * straight into FrameStore's paths, and the GIF is read back from the screen's fileName().
 */
#include "FramesFixture.h"
#include "NumberedVideos.h"
#include "WriteLimit.h"

#include "FrameStore.h"
#include "MagickHandles.h"
#include "platform/core/AppHome.h"
#include "platform/core/Files.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Slider.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QRandomGenerator>

namespace {

// The loop count stays -1 when there is no loop block, or when the block is cut short.
struct GifFacts {
    bool gif89a = false;
    int images = 0;
    QList<int> delays;
    QSize size;
    bool loopBlock = false;
    int loopCount = -1;
};

GifFacts readGif(const QByteArray& bytes)
{
    GifFacts facts;
    // Checked on the raw bytes, so these fields are filled in even when ImageMagick cannot read
    // the data.
    facts.gif89a = bytes.startsWith("GIF89a");
    const qsizetype loop = bytes.indexOf("NETSCAPE2.0");
    facts.loopBlock = loop >= 0;
    // In the NETSCAPE2.0 block, the 11-byte identifier is followed by a sub-block size byte and a
    // sub-block index byte. The two bytes after that hold the loop count, low byte first, at
    // offsets 13 and 14.
    if (facts.loopBlock && loop + 15 <= bytes.size())
        facts.loopCount = uchar(bytes[loop + 13]) | uchar(bytes[loop + 14]) << 8;

    magick::ensureStarted();
    // The library must be started before a wand is made. WandPtr owns the wand.
    magick::WandPtr wand(NewMagickWand());
    if (bytes.isEmpty() || MagickReadImageBlob(wand.get(), bytes.constData(), size_t(bytes.size())) == MagickFalse)
        return facts;
    facts.images = int(MagickGetNumberImages(wand.get()));
    for (int i = 0; i < facts.images; ++i) {
        MagickSetIteratorIndex(wand.get(), i);
        facts.delays.append(int(MagickGetImageDelay(wand.get())));
        // Overwritten for each image, so it holds the last image's size.
        facts.size = QSize(int(MagickGetImageWidth(wand.get())), int(MagickGetImageHeight(wand.get())));
    }
    return facts;
}

class GifAssemblyTest : public FramesTest {
protected:
    QByteArray gifBytes() { return platform::files::readAll(load().fileName()).value_or(QByteArray()); }
    GifFacts gif() { return readGif(gifBytes()); }

    void share()
    {
        load().shareClicked(nullptr);
        runUntilIdle();
    }
    void writeGif(const QByteArray& bytes) { ASSERT_TRUE(platform::files::writeAtomically(load().fileName(), bytes)); }
    void writeNoiseFrames(int count)
    {
        // Random opaque pixels saved as JPEG at quality 100, so every frame has far more colours
        // than a GIF palette holds.
        QImage noise(320, 320, QImage::Format_RGB32);
        for (int i = 0; i < count; ++i) {
            for (int y = 0; y < 320; ++y) {
                for (int x = 0; x < 320; ++x)
                    noise.setPixel(x, y, QRandomGenerator::global()->generate() | 0xff000000u);
            }
            ASSERT_TRUE(noise.save(FrameStore::framePath(i), "JPEG", 100));
        }
    }
};

// The delay is the seconds per frame times 100 in 32-bit float, truncated.
TEST_F(GifAssemblyTest, DelayFollowsTheSliderInHundredths)
{
    const struct {
        float sliderValue; // on the interface's 1 ... 30 slider
        int delay;
    } cases[] = { { 30, 6 }, { 29, 13 }, { 28, 20 }, { 16, 100 }, { 1, 200 } };
    // Frames 0 to 2: three images are expected.
    writeFrameRange(0, 2);
    BKViewController& c = load();
    for (const auto& k : cases) {
        SCOPED_TRACE(k.sliderValue);
        slider()->slideTo(k.sliderValue);
        share();
        EXPECT_EQ(c.step(), 2);
        // Each pass must finish assembly, leaving no conversion pending, before the next slider
        // value is tried.
        EXPECT_FALSE(c.needToConvert());
        const GifFacts facts = gif();
        EXPECT_EQ(facts.images, 3);
        EXPECT_EQ(facts.delays, QList<int>(3, k.delay));
    }
}

TEST_F(GifAssemblyTest, LoopBlockOnlyWithMoreThanOneFrame)
{
    BKViewController& c = load();
    writeFrames({ 0 });
    // With a single frame, the file must have no NETSCAPE2.0 block at all.
    c.convertGif(c.fileName(), 1, 20);
    GifFacts facts = gif();
    EXPECT_TRUE(facts.gif89a);
    EXPECT_EQ(facts.images, 1);
    EXPECT_FALSE(facts.loopBlock);

    for (int i = 0; i < 40; ++i)
        ASSERT_TRUE(solidImage(320, 320, QColor(i * 6, 100, 200)).save(FrameStore::framePath(i), "JPEG", 100));
    c.convertGif(c.fileName(), 40, 20);
    facts = gif();
    EXPECT_EQ(facts.images, 40);
    EXPECT_EQ(facts.size, QSize(320, 320));
    EXPECT_EQ(facts.delays, QList<int>(40, 20));
    EXPECT_TRUE(facts.loopBlock);
    // A loop count of 0 means the GIF repeats forever.
    EXPECT_EQ(facts.loopCount, 0);
}

// Frames are reduced side by side; the file must still be the one ImageMagick's own tool writes,
// byte for byte, whatever kind of frame it meets: many colours, grey, a transparent one.
TEST_F(GifAssemblyTest, SameBytesAsConvertForEveryKindOfFrame)
{
    // The versioned ImageMagick 6 tool is used when present, and plain convert otherwise.
    const QString convert = QStandardPaths::findExecutable("convert-im6.q16").isEmpty()
        ? QStandardPaths::findExecutable("convert") : QStandardPaths::findExecutable("convert-im6.q16");
    ASSERT_FALSE(convert.isEmpty());
    writeNoiseFrames(7);
    QImage grey(320, 320, QImage::Format_Grayscale8);
    for (int y = 0; y < 320; ++y)
        for (int x = 0; x < 320; ++x)
            grey.setPixel(x, y, qRgb(x * 255 / 320, x * 255 / 320, x * 255 / 320));
    ASSERT_TRUE(grey.save(FrameStore::framePath(7), "JPEG", 100));
    QImage clear(320, 320, QImage::Format_ARGB32);
    clear.fill(Qt::transparent);
    for (int y = 100; y < 220; ++y)
        for (int x = 0; x < 320; ++x)
            clear.setPixel(x, y, qRgba(x * 255 / 320, 200, y, 255));
    ASSERT_TRUE(clear.save(FrameStore::framePath(8), "PNG"));

    BKViewController& c = load();
    c.convertGif(c.fileName(), 9, 13);
    // The same delay and the same nine files in the same order as the screen's own conversion.
    QStringList arguments { "-delay", "13" };
    for (int i = 0; i < 9; ++i)
        arguments << FrameStore::framePath(i);
    const QString theirs = home.root() + "/convert.gif";
    arguments << theirs;
    QProcess tool;
    tool.start(convert, arguments);
    ASSERT_TRUE(tool.waitForFinished(120000));
    ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    const QByteArray ours = gifBytes();
    EXPECT_EQ(readGif(ours).images, 9);
    // EXPECT_TRUE rather than EXPECT_EQ, so a mismatch does not print two whole GIFs.
    EXPECT_TRUE(ours == platform::files::readAll(theirs).value_or(QByteArray()));
}

TEST_F(GifAssemblyTest, AssemblesOncePerChangeOfFramesOrSpeed)
{
    writeFrameRange(0, 3);
    BKViewController& c = load();
    share(); // frames and GIF of an earlier run are taken to match
    // With no change since load, sharing must not write a GIF.
    EXPECT_FALSE(platform::files::exists(c.fileName()));

    slider()->slideTo(28);
    share();
    EXPECT_EQ(gif().delays, QList<int>(4, 20));
    QFile::remove(c.fileName());
    // A click on the movie button is not a change of frames or speed, so the removed GIF is not
    // written again.
    c.movieClick(nullptr);
    share();
    EXPECT_EQ(c.step(), 2);
    EXPECT_FALSE(platform::files::exists(c.fileName()));

    slider()->slideTo(16);
    share();
    EXPECT_EQ(gif().delays, QList<int>(4, 100));

    // A new pick assembles again, over the new frames.
    extractPhotos({ solidImage(20, 20, Qt::red), solidImage(20, 20, Qt::blue) });
    share();
    EXPECT_EQ(gif().images, 2);
}

TEST_F(GifAssemblyTest, UnreadableFramesAreLeftOutAndNoneLeavesTheOldGif)
{
    BKViewController& c = load();
    writeFrames({ 0, 2 });
    writeFrames({ 1 }, false);
    // Frame 1 is written in the form that cannot be read, and frame 3 is never written, so only
    // frames 0 and 2 end up in the GIF.
    c.convertGif(c.fileName(), 4, 20); // 3 does not exist
    EXPECT_EQ(gif().images, 2);

    const QByteArray earlier = gifBytes();
    writeFrames({ 0, 2 }, false);
    // With no readable frame, and with a count of 0, the earlier GIF stays. The log message
    // appears once for each of the two calls.
    c.convertGif(c.fileName(), 4, 20);
    c.convertGif(c.fileName(), 0, 20);
    EXPECT_EQ(gifBytes(), earlier);
    EXPECT_EQ(logText().count("No readable frame: Tavik.gif left as it was"), 2);
}

// A pick that yields no frames: the share step assembles nothing, yet clears the flag.
TEST_F(GifAssemblyTest, ShortVideoLeavesTheEarlierGif)
{
    writeFrameRange(0, 2);
    writeGif("GIF89a earlier");
    BKViewController& c = load();
    c.bindStep(1);
    // This 23-frame video gives no thumbnails at step 1, yet it still marks the GIF for
    // conversion.
    extractVideo(frametest::numberedVideo(23), 1);
    EXPECT_EQ(c.thumNum(), 0);
    EXPECT_TRUE(c.needToConvert());
    share();
    EXPECT_FALSE(c.needToConvert());
    EXPECT_EQ(c.step(), 0);
    EXPECT_EQ(gifBytes(), QByteArray("GIF89a earlier"));
}

TEST_F(GifAssemblyTest, GifThatCannotBeWrittenLeavesTheOldOneWhole)
{
    writeNoiseFrames(2);
    writeGif("GIF89a earlier");
    BKViewController& c = load();
    {
        const auto logSize = platform::files::size(platform::AppHome::logsPath() + "/tavik.log").value_or(0);
        // Writes are capped at the log's current size plus 16384 bytes, so the log can still grow
        // while the GIF of two noise frames cannot be written. The cap ends with this block,
        // before the checks.
        const frametest::WriteLimit limit(rlim_t(logSize + 16384));
        c.convertGif(c.fileName(), 2, 20);
    }
    EXPECT_EQ(gifBytes(), QByteArray("GIF89a earlier"));
    // Only the earlier file remains: no partly written or temporary file is left next to it.
    EXPECT_EQ(QDir(home.documents()).entryList({ "Tavik*" }, QDir::Files), QStringList { "Tavik.gif" });
    EXPECT_TRUE(logText().contains("Could not write"));
    // The user is told, not only the log.
    const QList<platform::AlertView*> alerts = platform::AlertView::visibleAlerts();
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts[0]->title(), "GIF Not Written");
    EXPECT_TRUE(alerts[0]->message().startsWith("The new GIF could not be written: ")) << alerts[0]->message().toStdString();
    // The message names the file that was kept, after the reason for the failure.
    EXPECT_TRUE(alerts[0]->message().endsWith(c.fileName() + " still holds the earlier GIF."));
    alerts[0]->clickButtonAtIndex(0);
}

// What the overlay shows when each stage has run: extraction, preview, conversion.
TEST_F(GifAssemblyTest, OverlayTellsEachStage)
{
    BKViewController& c = load();
    platform::ProgressOverlay* overlay = platform::ProgressOverlay::createOver(c.view());
    // The overlay is handed to the screen as its progress display, so each stage updates it.
    BKViewControllerTestAccess::setHud(c, overlay);
    EXPECT_EQ(overlay->mode(), platform::ProgressOverlay::Mode::Indeterminate);

    c.bindButtons(1);
    // This 75-frame video with preset 1 gives five thumbnails.
    EXPECT_EQ(c.saveThumbs(QUrl::fromLocalFile(frametest::numberedVideo(75))), 5);
    EXPECT_EQ(overlay->labelText(), "Extracting Images");
    EXPECT_EQ(overlay->mode(), platform::ProgressOverlay::Mode::Determinate);
    EXPECT_FLOAT_EQ(overlay->progress(), 1.0f);

    // Reset so the check after loadThumbs shows that loading itself brought progress back to 1.
    overlay->setProgress(0);
    c.loadThumbs();
    EXPECT_EQ(overlay->labelText(), "Loading Previews");
    EXPECT_FLOAT_EQ(overlay->progress(), 1.0f);

    c.convertGif(c.fileName(), 5, 20);
    EXPECT_EQ(overlay->labelText(), "Baking Tavik...");
    EXPECT_EQ(overlay->mode(), platform::ProgressOverlay::Mode::Indeterminate);
    EXPECT_EQ(gif().images, 5);
    EXPECT_TRUE(platform::AlertView::visibleAlerts().isEmpty());
    // Cleared before the overlay is removed, so the screen does not keep a pointer to it.
    BKViewControllerTestAccess::setHud(c, nullptr);
    overlay->removeFromSuperview();
}

}
