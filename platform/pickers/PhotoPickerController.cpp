/*
 * Keeps a navigation stack of owned screens and shows the top one in a stacked widget that is
 * built when the view loads. Pushing adds and shows a page, and popping shows the page below
 * before the leaving screen is deleted through the event loop. A selection reads the chosen photos
 * on a pool thread and hands them to the delegate back on the main thread. A pending-work scope
 * stays alive until that hand-off. `mFinished` lets only the first of a selection or a cancel take
 * effect. The automation drives and reports the root album list and the grid on top.
 */
#include "platform/pickers/PhotoPickerController.h"

#include "platform/core/Log.h"
#include "platform/core/PendingWork.h"
#include "platform/media/ImageFiles.h"
#include "platform/pickers/PhotoAlbumListController.h"
#include "platform/pickers/PhotoGridController.h"
#include "platform/pickers/PickerInfoKeys.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QJsonArray>
#include <QPointer>
#include <QStackedWidget>
#include <QThreadPool>

namespace platform {
namespace {

// The box that each delivered photo is read to fit within.
const QSize kFullScreen { 640, 960 };

}

// A null root leaves the stack empty, so `topViewController` answers null and the automation finds
// no album list.
PhotoPickerController::PhotoPickerController(std::unique_ptr<ViewController> rootViewController)
{
    if (rootViewController)
        mStack.push_back(std::move(rootViewController));
}

PhotoPickerController::~PhotoPickerController()
{
    // Each screen takes its own view out of the stack widget before that goes.
    while (!mStack.empty())
        mStack.pop_back();
}

// Screens pushed before the view exists are only stacked, so their pages are added here in stack
// order and the top one is shown.
QWidget* PhotoPickerController::loadView()
{
    mPages = new QStackedWidget;
    mPages->setObjectName(QStringLiteral("photoPicker"));
    for (const auto& controller : mStack)
        mPages->addWidget(controller->view());
    if (!mStack.empty())
        mPages->setCurrentWidget(mStack.back()->view());
    return mPages;
}

// The animated flag is ignored and a null controller is dropped. Before `loadView` the screen is
// only stacked.
void PhotoPickerController::pushViewController(std::unique_ptr<ViewController> controller, bool)
{
    if (!controller)
        return;
    mStack.push_back(std::move(controller));
    if (mPages) {
        QWidget* page = mStack.back()->view();
        mPages->addWidget(page);
        mPages->setCurrentWidget(page);
    }
}

// The root is never popped. The page below is made current before the leaving page is removed, so
// the removal does not pick the shown page. The leaving screen is deleted through the event loop
// rather than at once, so it outlives the current call.
void PhotoPickerController::popViewControllerAnimated(bool)
{
    if (mStack.size() < 2)
        return;
    std::unique_ptr<ViewController> leaving = std::move(mStack.back());
    mStack.pop_back();
    if (mPages) {
        mPages->setCurrentWidget(mStack.back()->view());
        mPages->removeWidget(leaving->view());
    }
    leaving.release()->deleteLater();
}

QList<ViewController*> PhotoPickerController::viewControllers() const
{
    QList<ViewController*> list;
    for (const auto& controller : mStack)
        list.append(controller.get());
    return list;
}

ViewController* PhotoPickerController::topViewController() const
{
    return mStack.empty() ? nullptr : mStack.back().get();
}

// Paths are read in the order given, and unreadable ones are logged and skipped, so the delegate
// may get fewer records than paths. The flag is set before the reading starts, so a second
// selection or a cancel during the read does nothing.
void PhotoPickerController::selectedPhotos(const QStringList& paths)
{
    if (mFinished)
        return;
    mFinished = true;
    // The scope travels into both lambdas and ends on the main thread only after delivery has run,
    // so the automation waits for the hand-off.
    auto pending = std::make_shared<PendingWork::Scope>();
    QPointer<PhotoPickerController> self(this);
    QThreadPool::globalInstance()->start([self, paths, pending]() mutable {
        QList<QVariantMap> records;
        for (const QString& path : paths) {
            const QImage image = readImageFileFitting(path, kFullScreen);
            if (image.isNull()) {
                logLine(QStringLiteral("Photo picker: %1 cannot be read any more and is left out").arg(logExcerpt(path)));
                continue;
            }
            records.append(QVariantMap { { UIImagePickerControllerOriginalImage, image } });
        }
        // Queued on the application object, so the hand-off runs on the main thread even if the
        // picker is gone. In that case the records are dropped but the pending scope still ends.
        QMetaObject::invokeMethod(QCoreApplication::instance(), [self, records = std::move(records), pending = std::move(pending)]() mutable {
            if (self)
                self->delivered(records);
            pending.reset();
        }, Qt::QueuedConnection);
    });
}

// Without a delegate the picker dismisses itself.
void PhotoPickerController::delivered(const QList<QVariantMap>& records)
{
    if (mDelegate)
        mDelegate->photoPickerControllerDidFinishPickingMediaWithInfo(*this, records);
    else
        dismissModalViewControllerAnimated(true);
}

// This shares `mFinished` with `selectedPhotos`, so whichever comes first wins.
void PhotoPickerController::cancelImagePicker()
{
    if (mFinished)
        return;
    mFinished = true;
    if (mDelegate)
        mDelegate->photoPickerControllerDidCancel(*this);
    else
        dismissModalViewControllerAnimated(true);
}

// The first path may be in any album and fixes `albumIndex`, and later paths are searched only
// there. For example, with a.jpg at index 3 and b.jpg at index 0 of album 1, `indexes` is [3, 0].
// If b.jpg lies only in album 2, the error names album 1. If the first path matches nothing, the
// error names the library.
QString PhotoPickerController::pickPhotos(const QStringList& paths)
{
    auto* albumList = mStack.empty() ? nullptr : qobject_cast<PhotoAlbumListController*>(mStack.front().get());
    if (!albumList || albumList->isLoading())
        return QStringLiteral("the photo picker shows no albums");
    // The album that holds the first photo; every photo must lie in it.
    int albumIndex = -1;
    QList<int> indexes;
    const QList<LibraryAlbum>& albums = albumList->albums();
    for (const QString& path : paths) {
        int found = -1;
        for (int a = 0; a < albums.size() && found < 0; ++a) {
            if (albumIndex >= 0 && a != albumIndex)
                continue;
            for (int i = 0; i < albums.at(a).items.size(); ++i) {
                if (albums.at(a).items.at(i).path == path) {
                    albumIndex = a;
                    found = i;
                    break;
                }
            }
        }
        if (found < 0)
            return QStringLiteral("%1 is not a photo of %2").arg(path,
                albumIndex < 0 ? QStringLiteral("the library") : QStringLiteral("the album %1").arg(albums.at(albumIndex).name));
        indexes.append(found);
    }
    auto* grid = qobject_cast<PhotoGridController*>(topViewController());
    // The open grid is matched to the album by name. Otherwise the picker pops back to the root
    // and opens the album, which must push a grid on top.
    if (albumIndex >= 0 && (!grid || grid->album().name != albums.at(albumIndex).name)) {
        while (mStack.size() > 1)
            popViewControllerAnimated(false);
        albumList->openAlbum(albumIndex);
        grid = qobject_cast<PhotoGridController*>(topViewController());
    }
    if (!grid)
        return QStringLiteral("no album is open");
    // Marks are only added, so marks already on an open grid of the same album stay. Delivery
    // follows grid order, not the order of `paths`.
    for (int index : indexes)
        grid->setMarked(index, true);
    grid->done();
    return {};
}

// Album counts appear only when the root is an album list. The page is "album" whenever a grid is
// on top, and items and marks are reported as file names, with marks in grid order.
QJsonObject PhotoPickerController::describe() const
{
    QJsonObject entry;
    entry[QStringLiteral("kind")] = QStringLiteral("photos");
    auto* albumList = mStack.empty() ? nullptr : qobject_cast<PhotoAlbumListController*>(mStack.front().get());
    if (albumList) {
        entry[QStringLiteral("loading")] = albumList->isLoading();
        QJsonArray albums;
        for (const LibraryAlbum& album : albumList->albums())
            albums.append(QJsonObject { { QStringLiteral("name"), album.name }, { QStringLiteral("count"), int(album.items.size()) } });
        entry[QStringLiteral("albums")] = albums;
    }
    if (auto* grid = qobject_cast<PhotoGridController*>(topViewController())) {
        entry[QStringLiteral("page")] = QStringLiteral("album");
        entry[QStringLiteral("album")] = grid->album().name;
        QJsonArray items;
        QJsonArray marked;
        for (const LibraryItem& item : grid->album().items)
            items.append(QFileInfo(item.path).fileName());
        for (int index : grid->markedIndexes())
            marked.append(QFileInfo(grid->album().items.at(index).path).fileName());
        entry[QStringLiteral("items")] = items;
        entry[QStringLiteral("marked")] = marked;
    } else {
        entry[QStringLiteral("page")] = QStringLiteral("albums");
    }
    return entry;
}

}
