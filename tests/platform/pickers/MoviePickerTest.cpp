/*
 * Drives the movie picker through the camera, fed by synthetic lavfi sources, and through the
 * photo library, and checks what reaches the delegate: the fixture records each finished pick in
 * movieInfo and each cancel in cancels. Recorded and trimmed movies land under the app's temporary
 * folder, while an untrimmed library movie is handed over at its own path. Background work is
 * waited on with waitFor or runUntilIdle before any result is read.
 */
#include "PickerFixture.h"

#include "platform/core/AppHome.h"
#include "platform/media/VideoDuration.h"
#include "platform/media/VideoReaderHandOver.h"
#include "platform/media/VideoStillReader.h"
#include "platform/pickers/PickerInfoKeys.h"
#include "tests/support/TestVideos.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QLabel>
#include <QPixmap>
#include <QJsonObject>
#include <QUrl>
#include <memory>

namespace {

using platform::ImagePickerController;

class MoviePicker : public PickerTest {
protected:
    // A camera picker with editing on and the fixture as its delegate, with its view built before
    // the test drives it.
    std::unique_ptr<ImagePickerController> camera(double maximumSeconds)
    {
        auto picker = std::make_unique<ImagePickerController>();
        picker->setSourceType(ImagePickerController::SourceType::Camera);
        picker->setDelegate(this);
        picker->setVideoMaximumDuration(maximumSeconds);
        picker->setAllowsEditing(true);
        picker->view();
        return picker;
    }

    // Leaves the source type at its default, which these tests use as the library, and waits for
    // pending work so the picker is ready for a choice.
    std::unique_ptr<ImagePickerController> openLibrary()
    {
        auto picker = std::make_unique<ImagePickerController>();
        picker->setDelegate(this);
        picker->setAllowsEditing(true);
        picker->view();
        runUntilIdle();
        return picker;
    }

    static bool reviewing(const ImagePickerController& picker)
    {
        return picker.describe()["page"].toString() == "review";
    }

    // The movie that the delegate received, checked to be a movie file.
    QString pickedMovie()
    {
        // Exactly one delivery is expected. When there is none it returns an empty path, so later
        // checks fail instead of reading past the list.
        EXPECT_EQ(movieInfo.size(), 1);
        if (movieInfo.isEmpty())
            return {};
        const QVariantMap& info = movieInfo.first();
        EXPECT_EQ(info.value(platform::UIImagePickerControllerMediaType).toString(), "public.movie");
        const QUrl url = info.value(platform::UIImagePickerControllerMediaURL).toUrl();
        EXPECT_TRUE(url.isLocalFile()) << url.toString().toStdString();
        return url.toLocalFile();
    }
};

TEST_F(MoviePicker, RecordingStopsByItselfAtTheMaximumDuration)
{
    useSettings("lavfi:testsrc=size=160x120:rate=25");
    auto picker = camera(1.0);
    ASSERT_TRUE(picker->isCameraAvailable());
    picker->startRecording();
    // Recording ends without a stop call, and the review page appearing shows that it did.
    ASSERT_TRUE(waitFor([&] { return reviewing(*picker); }));
    EXPECT_FALSE(picker->isRecording());
    ASSERT_TRUE(picker->useMovie());
    const QString movie = pickedMovie();
    EXPECT_TRUE(movie.startsWith(platform::AppHome::tmpPath() + "/"));
    // A one-second limit at 25 frames a second is 25 frames of 40 ms, and the duration must match
    // within 1 ms.
    EXPECT_NEAR(platform::videoDuration(movie), 1.0, 0.001);
    EXPECT_FALSE(platform::VideoStillReader(movie).stillAt(0.5).isNull());
}

TEST_F(MoviePicker, CameraThatStopsKeepsWhatWasRecorded)
{
    // A source that ends after 1.5 s stands for a camera unplugged while recording.
    useSettings("lavfi:testsrc=size=160x120:rate=25:duration=1.5");
    auto picker = camera(30.0);
    picker->startRecording();
    // Both must hold: the review page shows what was kept, and the camera is reported gone.
    ASSERT_TRUE(waitFor([&] { return reviewing(*picker) && !picker->isCameraAvailable(); }));
    ASSERT_TRUE(picker->useMovie());
    const double seconds = platform::videoDuration(pickedMovie());
    EXPECT_GT(seconds, 0.5);
    EXPECT_LE(seconds, 1.52);  // 38 frames of 40 ms at most
}

TEST_F(MoviePicker, CameraGoneBeforeRecordingCancels)
{
    useSettings("lavfi:testsrc=size=160x120:rate=25:duration=0.2");
    auto picker = camera(30.0);
    // Waits until the 0.2 s source has ended, so the recording starts with no camera.
    ASSERT_TRUE(waitFor([&] { return !picker->isCameraAvailable(); }));
    // With the camera gone, the picker cancels instead of handing over a movie.
    picker->recordAndUse(2.0);
    runUntilIdle();
    EXPECT_EQ(cancels, 1);
    EXPECT_TRUE(movieInfo.isEmpty());
}

TEST_F(MoviePicker, LibraryMovieIsHandedOverWhereItLiesUnlessTrimmed)
{
    useSettings();
    // 3 s at 25 fps, each frame showing its number.
    const QString original = makeWithFfmpeg("Clips/count.mp4", mediatest::counterInput(75));
    ASSERT_FALSE(original.isEmpty());
    const QByteArray originalBytes = [&] { QFile f(original); f.open(QIODevice::ReadOnly); return f.readAll(); }();

    auto whole = openLibrary();
    // Untrimmed, the delegate gets the file itself. makeWithFfmpeg returns a canonical path, so
    // the comparison is exact.
    ASSERT_TRUE(whole->chooseMovie(original));
    ASSERT_TRUE(whole->useMovie());
    EXPECT_EQ(pickedMovie(), original);

    movieInfo.clear();
    auto trimmed = openLibrary();
    // A missing file is refused and leaves the picker ready for another choice.
    EXPECT_FALSE(trimmed->chooseMovie(library + "/Clips/missing.mp4"));
    ASSERT_TRUE(trimmed->chooseMovie(original));
    trimmed->setTrim(0.5, 1.5);
    ASSERT_TRUE(trimmed->useMovie());
    runUntilIdle();
    const QString clip = pickedMovie();
    ASSERT_NE(clip, original);
    EXPECT_TRUE(clip.startsWith(platform::AppHome::tmpPath() + "/"));
    // Frame 12 (0.48 s) is on screen at 0.5 s and opens the clip; frame 37 (1.48 s) closes it.
    platform::VideoStillReader stills(clip);
    EXPECT_EQ(mediatest::frameNumberShown(stills.stillAt(0.0)), 12);
    EXPECT_EQ(mediatest::frameNumberShown(stills.stillAt(0.99)), 37);
    EXPECT_NEAR(platform::videoDuration(clip), 1.02, 0.03);
    // Trimming writes a new clip and leaves the original's bytes as they were.
    QFile again(original);
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_EQ(again.readAll(), originalBytes);
}

// The review's still is decoded away from the main thread: the trim works at once, the picture
// follows the start set last, and an untrimmed movie's reader goes to whoever reads the movie next.
TEST_F(MoviePicker, ReviewStillComesLaterAndTheTrimWorksAtOnce)
{
    useSettings();
    const QString original = makeWithFfmpeg("Clips/count.mp4", mediatest::counterInput(75));
    ASSERT_FALSE(original.isEmpty());
    // -2 means no still has arrived yet; any frame number is 0 or more.
    const auto frameShown = [](ImagePickerController& picker) {
        const QPixmap pixmap = picker.view()->findChild<QLabel*>("reviewStill")->pixmap();
        if (pixmap.isNull())
            return -2;
        return mediatest::frameNumberShown(pixmap.toImage().scaled(160, 96, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    };

    auto picker = openLibrary();
    ASSERT_TRUE(picker->chooseMovie(original));
    // Straight after choosing, the still is still being decoded away from the main thread.
    EXPECT_EQ(frameShown(*picker), -2);
    picker->setTrim(1.0, 2.0);
    // The trim already shows in the description before any still arrives.
    EXPECT_EQ(picker->describe()["trim"].toArray(), (QJsonArray { 1.0, 2.0 }));
    runUntilIdle();
    // A start of 1.0 s at 25 frames a second shows frame 25.
    EXPECT_EQ(frameShown(*picker), 25);
    picker->setTrim(0.0, 3.0);
    runUntilIdle();
    EXPECT_EQ(frameShown(*picker), 0);
    ASSERT_TRUE(picker->useMovie());
    runUntilIdle();
    // The untrimmed use leaves a reader for the movie in the hand-over, ready for whoever reads it
    // next.
    EXPECT_NE(platform::VideoReaderHandOver::take(original), nullptr);

    auto trimmed = openLibrary();
    ASSERT_TRUE(trimmed->chooseMovie(original));
    trimmed->setTrim(0.5, 1.5);
    runUntilIdle();
    ASSERT_TRUE(trimmed->useMovie());
    runUntilIdle();
    // A trimmed use leaves none for the original.
    EXPECT_EQ(platform::VideoReaderHandOver::take(original), nullptr);
}

TEST_F(MoviePicker, CancelReachesTheDelegateOnce)
{
    useSettings();
    auto picker = openLibrary();
    // The second cancel must not reach the delegate again.
    picker->cancel();
    picker->cancel();
    EXPECT_EQ(cancels, 1);
    EXPECT_TRUE(movieInfo.isEmpty());
}

}
