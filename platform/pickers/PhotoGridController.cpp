/*
 * One album of the photo picker. loadView builds a bar (Albums goes back, Done finishes) and a
 * ThumbnailGrid filled in the album's item order, so a grid index is an index into mAlbum.items.
 * done turns the marked indexes into paths and hands them to the picker.
 */
#include "platform/pickers/PhotoGridController.h"

#include "platform/pickers/NavigationBar.h"
#include "platform/pickers/PhotoPickerController.h"
#include "platform/pickers/ThumbnailGrid.h"

#include <QPushButton>
#include <QVBoxLayout>
#include <QCoreApplication>

namespace platform {

PhotoGridController::PhotoGridController(PhotoPickerController* picker, LibraryAlbum album)
    : mPicker(picker)
    , mAlbum(std::move(album))
{
}

QWidget* PhotoGridController::loadView()
{
    auto* root = new QWidget;
    root->setObjectName(QStringLiteral("photoGrid"));
    auto* layout = new QVBoxLayout(root);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* bar = new NavigationBar(root);
    bar->setTitle(mAlbum.name);
    bar->setLeftButton(QCoreApplication::translate("PhotoGridController", "Albums"));
    bar->setRightButton(QCoreApplication::translate("PhotoGridController", "Done"), QStringLiteral("doneButton"));
    mGrid = new ThumbnailGrid(true, root);
    mGrid->setObjectName(QStringLiteral("photoThumbnails"));
    QList<QImage> thumbnails;
    for (const LibraryItem& item : mAlbum.items)
        thumbnails.append(item.thumbnail);
    mGrid->setThumbnails(thumbnails);
    layout->addWidget(bar);
    layout->addWidget(mGrid, 1);
    // Albums pops this screen back to the album list.
    connect(bar->leftButton(), &QPushButton::clicked, this, [this] { mPicker->popViewControllerAnimated(true); });
    connect(bar->rightButton(), &QPushButton::clicked, this, &PhotoGridController::done);
    return root;
}

void PhotoGridController::setMarked(int index, bool marked)
{
    // view() loads the view when needed, so mGrid exists before a mark is set.
    view();
    mGrid->setMarked(index, marked);
}

QList<int> PhotoGridController::markedIndexes() const
{
    // Before the view is loaded nothing is marked.
    return mGrid ? mGrid->markedIndexes() : QList<int>();
}

void PhotoGridController::done()
{
    QStringList paths;
    // A marked index maps straight into the album's items, as the grid was filled in their order.
    for (int index : markedIndexes())
        paths.append(mAlbum.items.at(index).path);
    mPicker->selectedPhotos(paths);
}

}
