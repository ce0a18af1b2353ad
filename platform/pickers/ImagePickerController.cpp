/*
 * Drives a movie picker in one of two modes: a camera page that records and then reviews, or an
 * album list, a thumbnail grid and the review page for library movies. The picker ends once,
 * guarded by mFinished. finishWith hands the chosen, possibly trimmed, movie to the delegate,
 * while cancel reports a cancel; without a delegate it dismisses itself. A camera recording is
 * owned through mRecording and deleted when retaken, cancelled, replaced by its trimmed copy or
 * left unused. recordAndUse holds mAutomation until the end, so a finished recording is used at
 * once and a failed one cancels.
 */
#include "platform/pickers/ImagePickerController.h"

#include "platform/core/AppHome.h"
#include "platform/core/Log.h"
#include "platform/core/PendingWork.h"
#include "platform/pickers/CameraScreen.h"
#include "platform/pickers/CaptureDevice.h"
#include "platform/pickers/ClipTrimmer.h"
#include "platform/pickers/MovieReviewScreen.h"
#include "platform/pickers/NavigationBar.h"
#include "platform/pickers/PickerInfoKeys.h"
#include "platform/pickers/ThumbnailGrid.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QThreadPool>
#include <QUrl>
#include <QUuid>
#include <QVBoxLayout>

namespace platform {

// Only the camera is checked; it is opened for real and dropped at once, logging why it fails.
bool ImagePickerController::isSourceTypeAvailable(SourceType sourceType)
{
    if (sourceType != SourceType::Camera)
        return true;
    QString error;
    if (CaptureDevice::fromSetting().open(&error))
        return true;
    logLine(QStringLiteral("Camera: %1").arg(logExcerpt(error)));
    return false;
}

ImagePickerController::ImagePickerController() = default;

ImagePickerController::~ImagePickerController()
{
    // A recording that was never handed out is deleted with the picker.
    discardRecording();
}

QWidget* ImagePickerController::loadView()
{
    auto* root = new QWidget;
    root->setObjectName(QStringLiteral("imagePicker"));
    // A plain QWidget paints a stylesheet background only with this attribute.
    root->setAttribute(Qt::WA_StyledBackground);
    root->setStyleSheet(QStringLiteral("#imagePicker { background: white; }"));
    auto* layout = new QVBoxLayout(root);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    mBar = new NavigationBar(root);
    mPages = new QStackedWidget(root);
    layout->addWidget(mBar);
    layout->addWidget(mPages, 1);
    mBar->setRightButton(QCoreApplication::translate("ImagePickerController", "Cancel"));
    connect(mBar->rightButton(), &QPushButton::clicked, this, &ImagePickerController::cancel);
    connect(mBar->leftButton(), &QPushButton::clicked, this, &ImagePickerController::back);

    // Both modes end on the review page.
    mReview = new MovieReviewScreen(mPages);
    mPages->addWidget(mReview);
    connect(mReview, &MovieReviewScreen::useClicked, this, [this] { useMovie(); });
    connect(mReview, &MovieReviewScreen::backClicked, this, &ImagePickerController::back);

    if (mSourceType == SourceType::Camera) {
        mCamera = new CameraScreen(mVideoMaximumDuration, mPages);
        mPages->addWidget(mCamera);
        connect(mCamera, &CameraScreen::recordingEnded, this, &ImagePickerController::recordingEnded);
        connect(mCamera, &CameraScreen::cameraLost, this, [this] {
            // A clip under review stays usable; a picker waiting for one gives up.
            if (mAutomation && mPage == Page::Camera && !isRecording())
                cancel();
        });
        // Nothing is loaded in camera mode, so mLoading is cleared before the first page is shown.
        mLoading = false;
        // A camera that fails to open is reported by the screen itself; the page is shown either
        // way.
        mCamera->startCamera();
        showPage(Page::Camera);
    } else {
        mAlbumList = new QListWidget(mPages);
        mAlbumList->setObjectName(QStringLiteral("albumList"));
        mGrid = new ThumbnailGrid(false, mPages);
        mGrid->setObjectName(QStringLiteral("movieGrid"));
        mPages->addWidget(mAlbumList);
        mPages->addWidget(mGrid);
        connect(mAlbumList, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { showAlbum(mAlbumList->row(item)); });
        connect(mGrid, &ThumbnailGrid::tapped, this, [this](int index) {
            if (mAlbum >= 0)
                review(mAlbums.at(mAlbum).items.at(index).path);
        });
        showPage(Page::Albums);
        // The album page shows "Loading..." until the scan returns; the callback shows the page
        // again to replace that title.
        scanPhotoLibraryInBackground(MediaKind::Movie, this, [this](QList<LibraryAlbum> albums) {
            mAlbums = std::move(albums);
            mLoading = false;
            showAlbums(mAlbumList, mAlbums, MediaKind::Movie);
            showPage(Page::Albums);
        });
    }
    return root;
}

void ImagePickerController::showPage(Page page)
{
    mPage = page;
    switch (page) {
    case Page::Camera:
        mPages->setCurrentWidget(mCamera);
        mBar->setTitle(QCoreApplication::translate("ImagePickerController", "Video"));
        mBar->setLeftButton({});
        break;
    case Page::Albums:
        mPages->setCurrentWidget(mAlbumList);
        mBar->setTitle(mLoading ? QCoreApplication::translate("ImagePickerController", "Loading...") : QCoreApplication::translate("ImagePickerController", "Albums"));
        mBar->setLeftButton({});
        break;
    // Needs a valid mAlbum, which showAlbum sets before showing this page.
    case Page::Album:
        mPages->setCurrentWidget(mGrid);
        mBar->setTitle(mAlbums.at(mAlbum).name);
        mBar->setLeftButton(QCoreApplication::translate("ImagePickerController", "Albums"));
        break;
    case Page::Review:
        mPages->setCurrentWidget(mReview);
        mBar->setTitle(mAllowsEditing ? QCoreApplication::translate("ImagePickerController", "Trim") : QCoreApplication::translate("ImagePickerController", "Preview"));
        mBar->setLeftButton({});
        break;
    }
}

void ImagePickerController::showAlbum(int index)
{
    // Out-of-range rows, such as -1 for an item not in the list, are ignored.
    if (index < 0 || index >= mAlbums.size())
        return;
    mAlbum = index;
    QList<QImage> thumbnails;
    for (const LibraryItem& item : mAlbums.at(index).items)
        thumbnails.append(item.thumbnail);
    mGrid->setThumbnails(thumbnails);
    showPage(Page::Album);
}

void ImagePickerController::review(const QString& path)
{
    // In camera mode the review's back button reads Retake and leads to back(), which discards the
    // clip.
    mReview->showMovie(path, mAllowsEditing, mCamera ? QCoreApplication::translate("ImagePickerController", "Retake") : QCoreApplication::translate("ImagePickerController", "Back"));
    showPage(Page::Review);
}

void ImagePickerController::back()
{
    if (mPage == Page::Album) {
        showPage(Page::Albums);
    } else if (mPage == Page::Review && mCamera) {
        discardRecording();
        if (!mCamera->isAvailable())
            mCamera->startCamera();
        showPage(Page::Camera);
    } else if (mPage == Page::Review) {
        showPage(Page::Album);
    }
}

bool ImagePickerController::chooseMovie(const QString& path)
{
    view();
    // Opens the first album holding the path; false when none has it, also while the library scan
    // has not returned and mAlbums is empty.
    for (int a = 0; a < mAlbums.size(); ++a) {
        const QList<LibraryItem>& items = mAlbums.at(a).items;
        for (int i = 0; i < items.size(); ++i) {
            if (items.at(i).path == path) {
                showAlbum(a);
                review(path);
                return true;
            }
        }
    }
    return false;
}

bool ImagePickerController::isRecording() const
{
    return mCamera && mCamera->isRecording();
}

bool ImagePickerController::isCameraAvailable() const
{
    return mCamera && mCamera->isAvailable();
}

void ImagePickerController::startRecording()
{
    if (mCamera && mPage == Page::Camera)
        mCamera->startRecording();
}

void ImagePickerController::stopRecording()
{
    if (mCamera)
        mCamera->stopRecording();
}

bool ImagePickerController::recordAndUse(double seconds)
{
    // Refused unless the camera page is idle and the picker has not ended; an unavailable camera
    // still returns true, ending the picker with a cancel.
    if (!mCamera || mPage != Page::Camera || isRecording() || mFinished)
        return false;
    mAutomation = std::make_shared<PendingWork::Scope>();
    if (!mCamera->isAvailable())
        cancel();
    else
        mCamera->startRecording(seconds);
    return true;
}

void ImagePickerController::recordingEnded(const QString& path, double seconds)
{
    // An empty path means nothing was kept; a picker not driven by recordAndUse stays on the
    // camera page for another try.
    if (path.isEmpty()) {
        if (mAutomation)
            cancel();
        return;
    }
    logLine(QStringLiteral("Camera: recorded %1 s").arg(seconds));
    // From here the controller owns the file until it is handed out or deleted.
    mRecording = path;
    review(path);
    if (mAutomation)
        useMovie();
}

void ImagePickerController::setTrim(double start, double end)
{
    if (mPage == Page::Review)
        mReview->setTrim(start, end);
}

bool ImagePickerController::useMovie()
{
    if (mPage != Page::Review || mFinished)
        return false;
    // Marked finished first, so a second call, or cancel, does nothing while a trim runs.
    mFinished = true;
    mReview->movieUsed();
    const QString source = mReview->moviePath();
    // An untrimmed movie is handed out as it is, without copying.
    if (!mAllowsEditing || !mReview->isTrimmed()) {
        finishWith(source);
        return true;
    }
    const double start = mReview->trimStart();
    const double end = mReview->trimEnd();
    // A fresh name per trim keeps copies in the temporary folder from overwriting each other.
    const QString destination = QStringLiteral("%1/trim-%2.mp4").arg(AppHome::tmpPath(), QUuid::createUuid().toString(QUuid::WithoutBraces));
    auto pending = std::make_shared<PendingWork::Scope>();
    // The review stays disabled while the copy is made.
    mReview->setEnabled(false);
    QPointer<ImagePickerController> self(this);
    // The trim runs on a pool thread; `pending` stays alive until the result has been delivered on
    // the application's thread.
    QThreadPool::globalInstance()->start([self, source, start, end, destination, pending]() mutable {
        QString error;
        const bool trimmed = trimMovie(source, start, end, destination, &error);
        // A failed trim falls back to the whole source, so a movie is still handed out.
        if (!trimmed)
            logLine(QStringLiteral("Picker: the movie cannot be trimmed, using it whole: %1").arg(logExcerpt(error)));
        QMetaObject::invokeMethod(QCoreApplication::instance(), [self, trimmed, source, destination, pending = std::move(pending)]() mutable {
            // The QPointer is null when the picker was destroyed while the trim ran.
            if (self)
                self->finishWith(trimmed ? destination : source);
            else if (trimmed)
                QFile::remove(destination);  // nobody is left to hand the clip to
            pending.reset();
        }, Qt::QueuedConnection);
    });
    return true;
}

void ImagePickerController::finishWith(const QString& path)
{
    // A recording that was trimmed is replaced by its trimmed copy.
    if (!mRecording.isEmpty() && mRecording != path)
        QFile::remove(mRecording);
    // Library movies never enter mRecording, so only camera files are deleted here.
    mRecording.clear();
    if (mCamera)
        mCamera->stopCamera();
    QVariantMap info;
    info.insert(UIImagePickerControllerMediaType, kMediaTypeMovie);
    info.insert(UIImagePickerControllerMediaURL, QUrl::fromLocalFile(path));
    // Moving mAutomation into a local keeps its scope alive through the delegate call and releases
    // it when this method returns.
    auto automation = std::move(mAutomation);
    if (mDelegate)
        mDelegate->imagePickerControllerDidFinishPickingMediaWithInfo(*this, info);
    else
        dismissModalViewControllerAnimated(true);
}

void ImagePickerController::discardRecording()
{
    if (!mRecording.isEmpty())
        QFile::remove(mRecording);
    mRecording.clear();
}

void ImagePickerController::cancel()
{
    // Only the first of finishing and cancelling takes effect.
    if (mFinished)
        return;
    mFinished = true;
    if (mCamera)
        mCamera->stopCamera();
    discardRecording();
    auto automation = std::move(mAutomation);
    if (mDelegate)
        mDelegate->imagePickerControllerDidCancel(*this);
    else
        dismissModalViewControllerAnimated(true);
}

QJsonObject ImagePickerController::describe() const
{
    // Indexed by int(mPage), so the names must follow the order of the Page values.
    static const char* const pageNames[] = { "camera", "albums", "album", "review" };
    QJsonObject entry;
    entry[QStringLiteral("kind")] = mSourceType == SourceType::Camera ? QStringLiteral("camera") : QStringLiteral("movies");
    entry[QStringLiteral("page")] = QString::fromLatin1(pageNames[int(mPage)]);
    if (mCamera) {
        entry[QStringLiteral("cameraAvailable")] = mCamera->isAvailable();
        entry[QStringLiteral("recording")] = mCamera->isRecording();
    } else {
        entry[QStringLiteral("loading")] = mLoading;
        QJsonArray albums;
        for (const LibraryAlbum& album : mAlbums)
            albums.append(QJsonObject { { QStringLiteral("name"), album.name }, { QStringLiteral("count"), int(album.items.size()) } });
        entry[QStringLiteral("albums")] = albums;
        // Both pages list the current album's file names; in library mode mAlbum is set by
        // showAlbum before either page is reached.
        if (mPage == Page::Album || mPage == Page::Review) {
            QJsonArray items;
            for (const LibraryItem& item : mAlbums.at(mAlbum).items)
                items.append(QFileInfo(item.path).fileName());
            entry[QStringLiteral("album")] = mAlbums.at(mAlbum).name;
            entry[QStringLiteral("items")] = items;
        }
    }
    if (mPage == Page::Review) {
        entry[QStringLiteral("movie")] = mReview->moviePath();
        entry[QStringLiteral("duration")] = mReview->duration();
        entry[QStringLiteral("trim")] = QJsonArray { mReview->trimStart(), mReview->trimEnd() };
    }
    return entry;
}

}
