// Source intake: the camera, the library action sheet and the pickers' answers.
#include "BKViewController.h"

#include "BKAppDelegate.h"
#include "LanguageChoice.h"
#include "platform/core/Log.h"
#include "platform/media/AssetsLibrary.h"
#include "platform/pickers/PhotoAlbumListController.h"
#include "platform/pickers/PickerInfoKeys.h"
#include "platform/ui/Application.h"

namespace {
// Marks the library sheet, so that its answers can be told apart from any other action sheet
// reporting to this controller.
constexpr int kLibrarySheetTag = 1;
}

void BKViewController::takeVideo(QObject*)
{
    using platform::ImagePickerController;
    // With a camera present, this records editable video of up to 30 s. Without one, it only shows
    // an alert.
    if (ImagePickerController::isSourceTypeAvailable(ImagePickerController::SourceType::Camera)) {
        // Tells the picker callback that the clip is new from the camera and should be copied to
        // Saved Photos. Library picks clear this flag.
        mSaveMovie = true;
        auto picker = std::make_unique<ImagePickerController>();
        picker->setSourceType(ImagePickerController::SourceType::Camera);
        picker->setDelegate(this);
        picker->setMediaTypes({ platform::kMediaTypeMovie });
        picker->setVideoMaximumDuration(30.0);
        picker->setCameraCaptureMode(ImagePickerController::CameraCaptureMode::Video);
        picker->setAllowsEditing(true);
        presentModalViewController(std::move(picker), true);
    } else {
        mSaveMovie = false;
        platform::AlertView::create(QStringLiteral("Alert"), QStringLiteral("Camera Not Detected"), this, QStringLiteral("OK"))->show();
    }
}

void BKViewController::chooseFromLibrary(QObject*)
{
    // The sheet's buttons are Movie Album at index 0 and Photo Album at index 1. Any other index,
    // cancel included, only logs.
    platform::ActionSheet* sheet = platform::ActionSheet::create(
        localized(QStringLiteral("Select Library"), QStringLiteral("ライブラリーから選択")), this,
        localized(QStringLiteral("Cancel"), QStringLiteral("キャンセル")), QString(),
        { localized(QStringLiteral("Movie Album"), QStringLiteral("動画から選ぶ")),
            localized(QStringLiteral("Photo Album"), QStringLiteral("写真から選ぶ")) });
    sheet->setTag(kLibrarySheetTag);
    sheet->showInView(view());
}

void BKViewController::actionSheetClickedButtonAtIndex(platform::ActionSheet& actionSheet, int buttonIndex)
{
    // Sheets with any other tag are ignored.
    if (actionSheet.tag() != kLibrarySheetTag)
        return;
    mSaveMovie = false;
    if (buttonIndex == 0) {
        using platform::ImagePickerController;
        auto picker = std::make_unique<ImagePickerController>();
        picker->setDelegate(this);
        picker->setMediaTypes({ platform::kMediaTypeMovie });
        picker->setVideoQuality(ImagePickerController::VideoQuality::High);
        picker->setAllowsEditing(true);
        presentModalViewController(std::move(picker), true);
    } else if (buttonIndex == 1) {
        auto albumController = std::make_unique<platform::PhotoAlbumListController>();
        // The raw pointer is taken before the list is moved into the picker, so the list can still
        // be linked back to its parent.
        platform::PhotoAlbumListController* albums = albumController.get();
        auto picker = std::make_unique<platform::PhotoPickerController>(std::move(albumController));
        albums->setParentPicker(picker.get());
        picker->setDelegate(this);
        auto* app = dynamic_cast<BKAppDelegate*>(platform::Application::shared()->delegate());
        // Presents from the app delegate's main view controller when one is found, and otherwise
        // from this screen.
        BKViewController* presenter = app ? app->viewController() : this;
        presenter->presentModalViewController(std::move(picker), true);
    } else {
        platform::logLine(QStringLiteral("cancel"));
    }
}

void BKViewController::photoPickerControllerDidFinishPickingMediaWithInfo(platform::PhotoPickerController&, const QList<QVariantMap>& info)
{
    dismissModalViewControllerAnimated(true);
    // The records replace any earlier pick. Clearing mVideoURL makes viewDidAppear take the
    // photo-album path, and mJustPicked makes it extract frames.
    mMultipleImages = info;
    if (!mVideoURL.isEmpty())
        mVideoURL.clear();
    mJustPicked = true;
    // While no frames exist yet, bindStep turns this step 1 into step 0.
    bindStep(1);
}

void BKViewController::photoPickerControllerDidCancel(platform::PhotoPickerController&)
{
    dismissModalViewControllerAnimated(true);
}

void BKViewController::imagePickerControllerDidFinishPickingMediaWithInfo(platform::ImagePickerController& picker, const QVariantMap& info)
{
    const QString mediaType = info.value(platform::UIImagePickerControllerMediaType).toString();
    // Only movies are taken. Any other media type just closes the picker.
    if (mediaType == platform::kMediaTypeMovie) {
        const QUrl mediaURL = info.value(platform::UIImagePickerControllerMediaURL).toUrl();
        if (mSaveMovie) {
            platform::AssetsLibrary library;
            // The result of the album write is ignored, so a failed copy does not stop the pick.
            library.writeVideoAtPathToSavedPhotosAlbum(mediaURL, [](const QUrl&, const QString&) {});
        }
        mJustPicked = true;
        mVideoURL = mediaURL;
        bindStep(1);
    }
    picker.dismissModalViewControllerAnimated(true);
}

void BKViewController::imagePickerControllerDidCancel(platform::ImagePickerController& picker)
{
    picker.dismissModalViewControllerAnimated(true);
    // A cancelled video pick goes back to the first tab.
    bindStep(0);
}
