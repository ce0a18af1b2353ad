/*
 * The photo picker's album screen. bindInterface binds the title and list outlets and the cancel
 * action from the interface file. viewDidLoad starts a background scan of the photos; when it
 * returns it stores the albums, ends loading, sets the title and fills the list. A click on a row
 * opens that album's grid on the picker.
 */
#include "platform/pickers/PhotoAlbumListController.h"

#include "platform/pickers/NavigationBar.h"
#include "platform/pickers/PhotoGridController.h"
#include "platform/pickers/PhotoPickerController.h"
#include "platform/ui/InterfaceLoader.h"

#include <QLabel>
#include <QListWidget>
#include <QCoreApplication>

namespace platform {

PhotoAlbumListController::PhotoAlbumListController()
    : ViewController(QStringLiteral("PhotoAlbumList"))
{
}

void PhotoAlbumListController::bindInterface(InterfaceBinding& b)
{
    b.outlet(QStringLiteral("titleLabel"), mTitleLabel);
    b.outlet(QStringLiteral("albumList"), mAlbumList);
    // Without a picker set, cancel does nothing.
    b.action(QStringLiteral("cancel"), [this](QObject*) {
        if (mPicker)
            mPicker->cancelImagePicker();
    });
}

void PhotoAlbumListController::viewDidLoad()
{
    ViewController::viewDidLoad();
    // Rows are added in album order, so the row is the album's index; the lone message row of an
    // empty library is row 0 with no album, and openAlbum rejects it.
    connect(mAlbumList, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { openAlbum(mAlbumList->row(item)); });
    // The result arrives on the main thread, and only while this controller still exists.
    scanPhotoLibraryInBackground(MediaKind::Photo, this, [this](QList<LibraryAlbum> albums) {
        mAlbums = std::move(albums);
        mLoading = false;
        mTitleLabel->setText(QCoreApplication::translate("PhotoAlbumListController", "Select an Album"));
        showAlbums(mAlbumList, mAlbums, MediaKind::Photo);
    });
}

void PhotoAlbumListController::openAlbum(int index)
{
    if (!mPicker || index < 0 || index >= mAlbums.size())
        return;
    // The grid gets its own copy of the album.
    mPicker->pushViewController(std::make_unique<PhotoGridController>(mPicker, mAlbums.at(index)), true);
}

}
