#pragma once

#include "platform/pickers/PhotoLibraryScan.h"
#include "platform/ui/ViewController.h"

#include <QWidget>

namespace platform {

class PhotoPickerController;
class ThumbnailGrid;

// One album of the photo picker: its thumbnails, a tap marks or unmarks one; Done hands the
// marked ones to the picker in the album's order.
class PhotoGridController : public ViewController {
    Q_OBJECT

public:
    PhotoGridController(PhotoPickerController* picker, LibraryAlbum album);

    const LibraryAlbum& album() const { return mAlbum; }
    void setMarked(int index, bool marked);
    QList<int> markedIndexes() const;
    void done();

protected:
    QWidget* loadView() override;

private:
    PhotoPickerController* mPicker;
    LibraryAlbum mAlbum;
    ThumbnailGrid* mGrid { nullptr };
};

}
