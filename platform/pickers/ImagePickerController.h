#pragma once

#include "platform/pickers/PhotoLibraryScan.h"
#include "platform/ui/ViewController.h"

#include <QWidget>

#include <QJsonObject>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <memory>

class QListWidget;
class QStackedWidget;

namespace platform {

class CameraScreen;
class ImagePickerController;
class MovieReviewScreen;
class NavigationBar;
class ThumbnailGrid;

class ImagePickerControllerDelegate {
public:
    virtual ~ImagePickerControllerDelegate() = default;
    // `info` holds UIImagePickerControllerMediaType ("public.movie") and
    // UIImagePickerControllerMediaURL (the movie's file URL, a QUrl).
    virtual void imagePickerControllerDidFinishPickingMediaWithInfo(ImagePickerController& picker, const QVariantMap& info) = 0;
    virtual void imagePickerControllerDidCancel(ImagePickerController& picker) = 0;
};

// Picks a movie, presented modally: recorded with the camera (the setting `cameraDevice`, see
// CaptureDevice.h), or chosen from the movies of the photo library by album. Only movies are
// offered and recorded, whatever the media types and capture mode say. When editing is allowed
// the movie can be trimmed before it is used; a trimmed movie is a new file under the app's tmp
// folder, an untrimmed library movie is handed over where it lies.
class ImagePickerController : public ViewController {
    Q_OBJECT

public:
    enum class SourceType { PhotoLibrary, Camera, SavedPhotosAlbum };
    enum class CameraCaptureMode { Photo, Video };
    enum class VideoQuality { High, Medium, Low, Type640x480 };

    // The camera is available exactly when its device opens.
    static bool isSourceTypeAvailable(SourceType sourceType);

    ImagePickerController();
    ~ImagePickerController() override;

    // Set these before the picker is presented.
    void setSourceType(SourceType sourceType) { mSourceType = sourceType; }
    SourceType sourceType() const { return mSourceType; }
    void setDelegate(ImagePickerControllerDelegate* delegate) { mDelegate = delegate; }
    ImagePickerControllerDelegate* delegate() const { return mDelegate; }
    void setMediaTypes(const QStringList& mediaTypes) { mMediaTypes = mediaTypes; }
    QStringList mediaTypes() const { return mMediaTypes; }
    void setVideoMaximumDuration(double seconds) { mVideoMaximumDuration = seconds; }
    double videoMaximumDuration() const { return mVideoMaximumDuration; }
    void setCameraCaptureMode(CameraCaptureMode mode) { mCameraCaptureMode = mode; }
    CameraCaptureMode cameraCaptureMode() const { return mCameraCaptureMode; }
    // Recordings and trimmed movies are always made at the source's own size and high quality.
    void setVideoQuality(VideoQuality quality) { mVideoQuality = quality; }
    VideoQuality videoQuality() const { return mVideoQuality; }
    void setAllowsEditing(bool allowsEditing) { mAllowsEditing = allowsEditing; }
    bool allowsEditing() const { return mAllowsEditing; }

    // What a person does on the picker's screens (the automation goes through these too).
    // Opens the review of a movie of the library (a canonical path); false when none is listed.
    bool chooseMovie(const QString& path);
    void startRecording();
    void stopRecording();
    bool isRecording() const;
    bool isCameraAvailable() const;
    // Records for `seconds` (at most the maximum duration) and uses the clip untrimmed; cancels
    // when the camera gives nothing. Pending work until the picker has answered its delegate.
    // False when the picker is not showing the camera ready to record.
    bool recordAndUse(double seconds);
    // The review's "Use": hands the movie (trimmed when asked) to the delegate. False when no
    // movie is under review.
    bool useMovie();
    // Trims the movie under review, as its sliders would.
    void setTrim(double start, double end);
    void cancel();

    // Where the picker stands, for the automation's dump.
    QJsonObject describe() const;

protected:
    QWidget* loadView() override;

private:
    enum class Page { Camera, Albums, Album, Review };

    void showPage(Page page);
    void showAlbum(int index);
    void review(const QString& path);
    void back();
    void recordingEnded(const QString& path, double seconds);
    void finishWith(const QString& path);
    void discardRecording();

    SourceType mSourceType { SourceType::PhotoLibrary };
    ImagePickerControllerDelegate* mDelegate { nullptr };
    QStringList mMediaTypes { QStringLiteral("public.image") };
    double mVideoMaximumDuration { 600.0 };
    CameraCaptureMode mCameraCaptureMode { CameraCaptureMode::Photo };
    VideoQuality mVideoQuality { VideoQuality::Medium };
    bool mAllowsEditing { false };

    Page mPage { Page::Albums };
    bool mLoading { true };
    bool mFinished { false };
    QList<LibraryAlbum> mAlbums;
    int mAlbum { -1 };
    QString mRecording;  // a recorded clip under review, ours to delete
    std::shared_ptr<void> mAutomation;  // held while recordAndUse waits for its clip
    NavigationBar* mBar { nullptr };
    QStackedWidget* mPages { nullptr };
    CameraScreen* mCamera { nullptr };
    QListWidget* mAlbumList { nullptr };
    ThumbnailGrid* mGrid { nullptr };
    MovieReviewScreen* mReview { nullptr };
};

}
