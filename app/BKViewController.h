/*
 * Declares the main screen's controller, which also handles its alerts, overlays, action sheets,
 * both pickers and both ad banners, so one object holds the whole state of a run. The source
 * buttons, preview, interval slider and the three step panels are reached through outlets that are
 * null until the interface binds them. Progress overlays are kept in HUD. Tests read the state
 * through the const accessors and set it up through the friend test class.
 */
#pragma once

#include "platform/ads/AdBannerView.h"
#include "platform/ads/AdNetworkBannerView.h"
#include "platform/pickers/ImagePickerController.h"
#include "platform/pickers/PhotoPickerController.h"
#include "platform/sharing/ShareItem.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/ProgressOverlay.h"
#include "platform/ui/ViewController.h"

#include <QList>
#include <QUrl>
#include <QVariantMap>
#include <QPointer>
#include <cstdint>

// Forward declarations are enough here, because the header holds only pointers to these types.
class QLabel;
class QWidget;

namespace platform {
class Button;
class ImageView;
class Slider;
}

// The main screen: the three steps (source, preview and speed, share) and the working state of
// the whole run. One instance lives from launch to exit.
class BKViewController : public platform::ViewController,
                         public platform::AlertViewDelegate,
                         public platform::ProgressOverlayDelegate,
                         public platform::ActionSheetDelegate,
                         public platform::ImagePickerControllerDelegate,
                         public platform::PhotoPickerControllerDelegate,
                         public platform::AdBannerViewDelegate,
                         public platform::AdNetworkBannerViewDelegate {
    Q_OBJECT

public:
    // Registers the ad interface classes on each construction.
    BKViewController();

    // View lifecycle
    void viewDidLoad() override;
    // didReceiveMemoryWarning, viewDidUnload, viewWillAppear, viewWillDisappear and
    // viewDidDisappear only forward to the base class.
    void didReceiveMemoryWarning() override;
    void viewDidUnload() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    // Returns false for every orientation.
    bool shouldAutorotateToInterfaceOrientation(platform::InterfaceOrientation orientation) override;

    // Interval presets, steps and speed
    void bindButtons(int32_t preset);
    void movieClick(QObject* sender);
    void effectClicked(QObject* sender);
    void shareClicked(QObject* sender);
    void smoothClicked(QObject* sender);
    void normalClicked(QObject* sender);
    void roughClicked(QObject* sender);
    void sliderChanged(QObject* sender);
    float getInterval();
    void bindStep(int32_t step);
    void overlayWasHidden(platform::ProgressOverlay* overlay) override;

    // Information screen
    void infoClicked(QObject* sender);

    // Ad banners
    void bannerViewDidLoadAd(platform::AdBannerView& banner) override;
    void bannerViewDidFailToReceiveAdWithError(platform::AdBannerView& banner, const QString& error) override;
    // Called once the system banner fails. It does nothing while an earlier network banner still
    // exists.
    void createAdBanner();
    void adBannerDidReceiveAd(platform::AdNetworkBannerView& banner) override;
    void adBannerDidFailToReceiveAdWithError(platform::AdNetworkBannerView& banner, const QString& error) override;

    // Saving
    void saveClicked(QObject* sender);
    void saveProject();
    void createDir(const QString& path);

    // Share actions and share items
    void emailClicked(QObject* sender);
    void emailUsClicked(QObject* sender);
    void twitterClicked(QObject* sender);
    void googleClicked(QObject* sender);
    void facebookClicked(QObject* sender);
    platform::ShareItem getShareItem();
    platform::ShareItem getShareItemForEmailUs();

    // Award
    void gifAwardClicked(QObject* sender);
    // Opens the address in the awardInfoURL setting.
    void gifAwardInfoClicked(QObject* sender);
    // Asks the award switch address asynchronously. The answer shows the award buttons only when
    // its text contains OK and this controller still exists.
    void checkAwardSwitch();

    // Source intake
    void takeVideo(QObject* sender);
    void chooseFromLibrary(QObject* sender);
    void actionSheetClickedButtonAtIndex(platform::ActionSheet& actionSheet, int buttonIndex) override;
    void imagePickerControllerDidFinishPickingMediaWithInfo(platform::ImagePickerController& picker, const QVariantMap& info) override;
    void imagePickerControllerDidCancel(platform::ImagePickerController& picker) override;
    void photoPickerControllerDidFinishPickingMediaWithInfo(platform::PhotoPickerController& picker, const QList<QVariantMap>& info) override;
    void photoPickerControllerDidCancel(platform::PhotoPickerController& picker) override;

    // Frames, preview and GIF
    void prepareThumbs();
    void prepareThumbsFromPhotoAlbum();
    int32_t saveThumbs(const QUrl& videoURL);
    void cleanUpGarbage(int32_t firstIndex);
    void saveImage(const QImage* image, const QString& thumName);
    void convertGif(const QString& path, int32_t thumbNum, int32_t intervalMillisec);
    void loadThumbs();
    void convertGifSupport();

    // Feedback prompt (answers every alert of this screen)
    void checkFeedback();
    void alertViewClickedButtonAtIndex(platform::AlertView& alert, int buttonIndex) override;

    // Read-only views of the working state, for the tests.
    int32_t step() const { return mStep; }
    int32_t thumNum() const { return mThumNum; }
    int32_t selectedInterval() const { return mSelectedInterval; }
    float extractInterval() const { return mExtractInterval; }
    bool needToConvert() const { return mNeedToConvert; }
    bool justPicked() const { return mJustPicked; }
    bool justFinished() const { return mJustFinished; }
    // Empty until viewDidLoad() sets it to Tavik.gif in the documents folder.
    QString fileName() const { return mFileName; }
    bool saveMovie() const { return mSaveMovie; }
    QUrl videoURL() const { return mVideoURL; }
    const QList<QVariantMap>& multipleImages() const { return mMultipleImages; }
    // Its delegate is set in viewDidLoad(), and it is hidden once it fails to receive an ad.
    platform::AdBannerView* systemAdBanner() const { return mIAD; }
    // Null until createAdBanner() runs. It becomes null again once the panel that owns the banner
    // deletes it, since the field is a QPointer.
    platform::AdNetworkBannerView* networkAdBanner() const { return bannerView_; }

protected:
    // Sets up the state that a pick leaves, for the tests.
    friend class BKViewControllerTestAccess;

    // Binds each outlet and action by the name of its field or method.
    void bindInterface(platform::InterfaceBinding& binding) override;

private:
    // Relies on the controls' object names, not on the outlet fields.
    void setMainScreenTexts();
    // A new dimmed overlay over the main view, reporting to this controller, kept in HUD.
    platform::ProgressOverlay* makeOverlay();
    // Mode and label of the running overlay; without one (start-up, the slider) nothing happens.
    void showOverlayStage(platform::ProgressOverlay::Mode mode, const QString& label);

    // The working state, in declaration order.
    platform::ProgressOverlay* HUD { nullptr };
    // The outlets among these fields start null and are set by bindInterface().
    platform::Button* mSourceTakeButton { nullptr };
    platform::Button* mSourceAlbumButton { nullptr };
    platform::ImageView* mImageView { nullptr };
    // The GIF's path, fixed in viewDidLoad() and handed to the award screen.
    QString mFileName;
    QUrl mVideoURL;
    platform::Slider* mSlider { nullptr };
    QLabel* mSecLabel { nullptr };
    QLabel* mSourceRecLabel { nullptr };
    QLabel* mSourceExistLabel { nullptr };
    QLabel* mVideoOptionLabel { nullptr };
    platform::Button* mTakeMovieButton { nullptr };
    platform::Button* mEffectsButton { nullptr };
    platform::Button* mShareButton { nullptr };
    QWidget* mVideoView { nullptr };
    QWidget* mEffectView { nullptr };
    QWidget* mShareView { nullptr };
    platform::Button* mSmoothButton { nullptr };
    platform::Button* mNormalButton { nullptr };
    platform::Button* mRoughButton { nullptr };
    platform::ImageView* mTakeMovieImageView { nullptr };
    platform::ImageView* mEffectsImageView { nullptr };
    platform::ImageView* mShareImageView { nullptr };
    platform::Button* mSaveAlbumButton { nullptr };
    platform::Button* mEmailButton { nullptr };
    platform::Button* mTwitterButton { nullptr };
    QLabel* mShareLabel { nullptr };
    QLabel* mSubmitLabel { nullptr };
    platform::Button* mSubmitPopularButton { nullptr };
    // Hidden in viewDidLoad() and shown only when the award switch answers with OK.
    platform::Button* mGIFAwardSubmitButton { nullptr };
    platform::Button* mGIFAwardInfoButton { nullptr };
    int32_t mStep { 0 };
    // The number of saved frames found at load; loadThumbs() runs only when this is at least 1.
    int32_t mThumNum { 0 };
    float mExtractInterval { 0.0f };
    int32_t mSelectedInterval { 0 };
    bool mJustPicked { false };
    // Reset to false on each view load.
    bool mJustFinished { false };
    // Also reset to false on each view load.
    bool mNeedToConvert { false };
    bool mSaveMovie { false };
    // Belongs to the panel it is added to, which the window may delete before this controller.
    QPointer<platform::AdNetworkBannerView> bannerView_;
    // When it fails, its action is cancelled and it is hidden, and then createAdBanner() puts up
    // the network banner instead.
    platform::AdBannerView* mIAD { nullptr };
    QList<QVariantMap> mMultipleImages;
};
