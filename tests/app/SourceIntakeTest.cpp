/*
 * Drives the main screen's source step end to end: the library action sheet, the movie and photo
 * pickers, and the camera. After each choice it checks what is left in the controller's step,
 * frame count, video URL, photo list and save-to-album flag. The fixture helpers open the library
 * sheet through chooseFromLibrary, press its first or second button to reach a picker, and return
 * whatever modal is then presented. runUntilIdle must follow each pick, because closing the
 * picker, showing the screen again and extracting the frames only happen once events are
 * processed. The first-pick test shows this by reading the state both before and after that call.
 */
#include "IntakeFixture.h"

#include "FrameStore.h"
#include "platform/core/Files.h"
#include "platform/pickers/ImagePickerController.h"
#include "platform/pickers/PhotoPickerController.h"
#include "platform/pickers/PickerInfoKeys.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

using platform::ActionSheet;
using platform::ImagePickerController;
using platform::PhotoPickerController;

class SourceIntake : public IntakeTest {
protected:
    // Returns the sheet that chooseFromLibrary put on screen, or null when none is visible. Its
    // buttons are movie album, photo album and cancel, in that order.
    ActionSheet* openLibrarySheet()
    {
        show().chooseFromLibrary(nullptr);
        return ActionSheet::visibleSheet();
    }

    ImagePickerController* openMoviePicker()
    {
        // Button 0 is the movie album. runUntilIdle lets the sheet's choice present the picker
        // before modal() looks for it.
        openLibrarySheet()->clickButtonAtIndex(0);
        runUntilIdle();
        return modal<ImagePickerController>();
    }

    PhotoPickerController* openPhotoPicker()
    {
        // Button 1 is the photo album; otherwise the same path as openMoviePicker.
        openLibrarySheet()->clickButtonAtIndex(1);
        runUntilIdle();
        return modal<PhotoPickerController>();
    }

    // A failing ASSERT here returns only from this void helper, so callers check the resulting
    // state themselves.
    void pickMovie(const QString& path)
    {
        ImagePickerController* picker = openMoviePicker();
        ASSERT_NE(picker, nullptr);
        ASSERT_TRUE(picker->chooseMovie(path));
        picker->useMovie();
        runUntilIdle();
    }

    void pickPhotos(const QStringList& paths)
    {
        PhotoPickerController* picker = openPhotoPicker();
        ASSERT_NE(picker, nullptr);
        // An empty string means the paths were accepted. Any other returned text fails the test
        // and is printed.
        ASSERT_EQ(picker->pickPhotos(paths), QString());
        runUntilIdle();
    }
};

TEST_F(SourceIntake, LibrarySheetInBothLanguages)
{
    useSettings();
    const struct {
        const char* language;
        QString title;
        QStringList buttons;
    } cases[] = {
        { "en", "Select Library", { "Movie Album", "Photo Album", "Cancel" } },
        { "ja", "ライブラリーから選択", { "動画から選ぶ", "写真から選ぶ", "キャンセル" } },
    };
    // The caller's LANGUAGE is kept here and put back after the loop, so later tests see it
    // unchanged.
    const QByteArray language = qgetenv("LANGUAGE");
    for (const auto& c : cases) {
        // Set before each opening, so one controller shows its sheet in both languages in turn.
        qputenv("LANGUAGE", c.language);
        ActionSheet* sheet = openLibrarySheet();
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(sheet->title(), c.title);
        EXPECT_EQ(sheet->buttonTitles(), c.buttons);
        EXPECT_EQ(sheet->cancelButtonIndex(), 2);
        // Tag 1 marks the library sheet. The camera test shows that a sheet with tag 2 is ignored.
        EXPECT_EQ(sheet->tag(), 1);
        // Index 2 is cancel. It closes the sheet and presents no picker.
        sheet->clickButtonAtIndex(2);
        runUntilIdle();
        EXPECT_EQ(ActionSheet::visibleSheet(), nullptr);
        EXPECT_EQ(load().modalViewController(), nullptr);
    }
    qputenv("LANGUAGE", language);
}

TEST_F(SourceIntake, FirstPickStaysOnTheSourceStepUntilTheOverlayHides)
{
    useSettings();
    const QString movie = makeMovie("Demo/three.mp4", 3.0);
    BKViewController& c = show();
    ImagePickerController* picker = openMoviePicker();
    ASSERT_NE(picker, nullptr);
    // The library picker is set up for movies only, at high quality, with editing allowed.
    EXPECT_EQ(picker->sourceType(), ImagePickerController::SourceType::PhotoLibrary);
    EXPECT_EQ(picker->mediaTypes(), QStringList({ "public.movie" }));
    EXPECT_EQ(picker->videoQuality(), ImagePickerController::VideoQuality::High);
    EXPECT_TRUE(picker->allowsEditing());

    // Before any events run, the pick is recorded but the step stays 0 with justPicked set, and a
    // library pick leaves saveMovie false.
    ASSERT_TRUE(picker->chooseMovie(movie));
    picker->useMovie();
    EXPECT_EQ(c.step(), 0);
    EXPECT_TRUE(c.justPicked());
    EXPECT_EQ(c.videoURL(), QUrl::fromLocalFile(movie));
    EXPECT_FALSE(c.saveMovie());

    runUntilIdle();  // the picker closes, the screen shows again, the extraction runs
    // At the default Normal interval of 0.6 s, the 3 s movie yields 5 frames.
    EXPECT_EQ(c.thumNum(), 5);
    EXPECT_EQ(c.step(), 1);
    EXPECT_FALSE(c.justPicked());
    EXPECT_EQ(load().modalViewController(), nullptr);
    EXPECT_TRUE(albumFiles().isEmpty()) << "a library movie is never written to the album";
}

TEST_F(SourceIntake, TheSourcePickedLastIsExtracted)
{
    useSettings();
    const QString movie = makeMovie("Demo/three.mp4", 3.0);
    const QString red = writePhoto("Trip/1.png", Qt::red);
    const QString blue = writePhoto("Trip/2.png", Qt::blue);
    BKViewController& c = show();

    pickMovie(movie);
    ASSERT_EQ(c.thumNum(), 5);

    // Going back to step 0 lets the next pick move the screen on to step 1 again.
    c.bindStep(0);
    // Passed blue then red, but frames follow album order, so frame 0 comes from 1.png (red).
    pickPhotos({ blue, red });
    // Picking photos clears the video URL, so the photos become the source.
    EXPECT_TRUE(c.videoURL().isEmpty());
    ASSERT_EQ(c.multipleImages().size(), 2);
    EXPECT_EQ(c.thumNum(), 2);
    // The earlier movie left frames 0 to 4. Only 0 and 1 remain now, so leftover frames are
    // removed.
    EXPECT_FALSE(frameExists(2));
    EXPECT_GT(qRed(frameImage(0).pixel(160, 160)), 200) << "album order: 1.png first";
    EXPECT_GT(qBlue(frameImage(1).pixel(160, 160)), 200);

    c.bindStep(0);
    pickMovie(movie);
    EXPECT_EQ(c.videoURL(), QUrl::fromLocalFile(movie));
    EXPECT_EQ(c.multipleImages().size(), 2) << "the photo list stays, ignored while a video is set";
    EXPECT_EQ(c.thumNum(), 5);
    EXPECT_EQ(c.step(), 1);
}

TEST_F(SourceIntake, CancellingTheVideoPickerGoesToStepZeroTheOtherPickerLeavesTheStep)
{
    useSettings();
    // Frames 0 to 2 exist beforehand, so the count starts at 3 and the photo cancel can be seen to
    // keep it.
    writePhoto("Trip/1.png", Qt::red);
    writeFrameRange(0, 2);
    BKViewController& c = show();

    ImagePickerController* movies = openMoviePicker();
    ASSERT_NE(movies, nullptr);
    // The step is set after the picker opens, so the check sees only what the cancel does.
    c.bindStep(1);
    // Cancelling the movie picker sends the screen back to step 0.
    movies->cancel();
    runUntilIdle();
    EXPECT_EQ(c.step(), 0);
    EXPECT_EQ(load().modalViewController(), nullptr);

    PhotoPickerController* photos = openPhotoPicker();
    ASSERT_NE(photos, nullptr);
    c.bindStep(1);
    // Cancelling the photo picker leaves both the step and the frames as they were.
    photos->cancelImagePicker();
    runUntilIdle();
    EXPECT_EQ(c.step(), 1);
    EXPECT_EQ(c.thumNum(), 3);
    EXPECT_EQ(load().modalViewController(), nullptr);
}

TEST_F(SourceIntake, CameraRecordingIsWrittenToSavedPhotos)
{
    // The argument names the camera source, here one that yields a test picture. The next test
    // uses a device that has no camera.
    useSettings("lavfi:testsrc=size=160x120:rate=25");
    BKViewController& c = show();
    // takeVideo sets saveMovie at once; the camera picker appears only on the next event pass.
    c.takeVideo(nullptr);
    EXPECT_TRUE(c.saveMovie());
    runUntilIdle();
    auto* camera = modal<ImagePickerController>();
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->sourceType(), ImagePickerController::SourceType::Camera);
    EXPECT_EQ(camera->videoMaximumDuration(), 30.0);
    EXPECT_EQ(camera->cameraCaptureMode(), ImagePickerController::CameraCaptureMode::Video);
    EXPECT_TRUE(camera->allowsEditing());

    // Records 2 s and accepts it. The recording is written to Saved Photos as IMG_0001.MP4, byte
    // for byte the same as the file the video URL points to.
    camera->recordAndUse(2.0);
    runUntilIdle();
    ASSERT_TRUE(c.videoURL().isLocalFile());
    ASSERT_EQ(albumFiles(), QStringList({ "IMG_0001.MP4" }));
    EXPECT_EQ(platform::files::readAll(library + "/Saved Photos/IMG_0001.MP4"), platform::files::readAll(c.videoURL().toLocalFile()));
    EXPECT_EQ(c.thumNum(), 3);  // 2 s at 0.6 s
    EXPECT_EQ(c.step(), 1);

    // A cancelled camera leaves the flag as it was; a sheet of another tag changes nothing.
    c.bindStep(0);
    c.takeVideo(nullptr);
    runUntilIdle();
    ASSERT_NE(modal<ImagePickerController>(), nullptr);
    modal<ImagePickerController>()->cancel();
    runUntilIdle();
    EXPECT_TRUE(c.saveMovie());
    EXPECT_EQ(c.step(), 0);
    // A sheet built here with tag 2 and a Movie Album button. Pressing that button presents no
    // picker and leaves the flag alone.
    ActionSheet* other = ActionSheet::create("Other", &c, "Cancel", {}, { "Movie Album" });
    other->setTag(2);
    other->showInView(c.view());
    other->clickButtonAtIndex(0);
    runUntilIdle();
    EXPECT_TRUE(c.saveMovie());
    EXPECT_EQ(load().modalViewController(), nullptr);
    // Opening the library sheet and cancelling it leaves saveMovie false, and no further album
    // file appears.
    openLibrarySheet()->clickButtonAtIndex(2);
    EXPECT_FALSE(c.saveMovie());
    EXPECT_EQ(albumFiles().size(), 1);
}

// The alert's texts are checked end to end; here what it leaves in the working state.
TEST_F(SourceIntake, NoCameraChangesNothingButTheSaveFlag)
{
    // A first camera round that is cancelled leaves saveMovie true, so the later check shows that
    // the missing camera clears it.
    useSettings("lavfi:testsrc=size=160x120:rate=25");
    BKViewController& c = show();
    c.takeVideo(nullptr);
    runUntilIdle();
    ASSERT_NE(modal<ImagePickerController>(), nullptr);
    modal<ImagePickerController>()->cancel();
    runUntilIdle();
    ASSERT_TRUE(c.saveMovie());

    // With a device path that has no camera, takeVideo shows one alert straight away instead of
    // presenting a picker.
    useSettings("v4l2:/dev/tavik-no-camera");
    c.takeVideo(nullptr);
    const QList<platform::AlertView*> alerts = platform::AlertView::visibleAlerts();
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(load().modalViewController(), nullptr);
    EXPECT_FALSE(c.saveMovie());
    // Dismissing the alert leaves the step at 0 and no pending pick.
    alerts[0]->clickButtonAtIndex(0);
    runUntilIdle();
    EXPECT_EQ(c.step(), 0);
    EXPECT_FALSE(c.justPicked());
}

}
