#pragma once

#include "platform/pickers/PhotoLibraryScan.h"
#include "platform/ui/ViewController.h"

#include <QWidget>

class QLabel;
class QListWidget;

namespace platform {

class PhotoPickerController;

// The photo picker's first screen, from its interface file "PhotoAlbumList": the albums of the
// photo library that hold photos, each with its first thumbnail and its count.
class PhotoAlbumListController : public ViewController {
    Q_OBJECT

public:
    PhotoAlbumListController();

    // The picker that holds this screen; set before the picker is presented.
    void setParentPicker(PhotoPickerController* picker) { mPicker = picker; }
    PhotoPickerController* parentPicker() const { return mPicker; }

    void viewDidLoad() override;
    const QList<LibraryAlbum>& albums() const { return mAlbums; }
    bool isLoading() const { return mLoading; }
    // Opens the album's screen over this one.
    void openAlbum(int index);

protected:
    void bindInterface(InterfaceBinding& binding) override;

private:
    PhotoPickerController* mPicker { nullptr };
    QList<LibraryAlbum> mAlbums;
    bool mLoading { true };
    QLabel* mTitleLabel { nullptr };
    QListWidget* mAlbumList { nullptr };
};

}
