/*
 * Checks the photo picker built over an album list. Marked photos come back to the delegate in
 * album order, turned upright and scaled; a huge photo is scaled without a full-size decode; and
 * an empty library explains itself. The fixture records each delivery in photoRecords and each
 * cancel in cancels.
 */
#include "PickerFixture.h"

#include "platform/pickers/PhotoAlbumListController.h"
#include "platform/pickers/PickerInfoKeys.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QListWidget>
#include <sys/resource.h>

namespace {

using platform::PhotoAlbumListController;
using platform::PhotoPickerController;

class PhotoPicker : public PickerTest {
protected:
    std::unique_ptr<PhotoPickerController> open()
    {
        // The picker takes ownership of the album list. The raw pointer is kept only to link the
        // list back to its picker once the picker exists.
        auto albums = std::make_unique<PhotoAlbumListController>();
        PhotoAlbumListController* list = albums.get();
        auto picker = std::make_unique<PhotoPickerController>(std::move(albums));
        list->setParentPicker(picker.get());
        picker->setDelegate(this);
        picker->view();
        runUntilIdle();
        return picker;
    }

    static long peakMemoryKiB()
    {
        rusage usage {};
        getrusage(RUSAGE_SELF, &usage);
        // ru_maxrss is the peak resident size in KiB on Linux and never falls, so a difference
        // measures how far the peak rose.
        return usage.ru_maxrss;
    }

    static QImage quadrants(int width, int height)
    {
        // The top-left quarter is red and the rest blue, so a turn or a flip shows where the red
        // ends up.
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(Qt::blue);
        for (int y = 0; y < height / 2; ++y)
            for (int x = 0; x < width / 2; ++x)
                image.setPixel(x, y, qRgb(255, 0, 0));
        return image;
    }
};

TEST_F(PhotoPicker, MarkedPhotosComeInAlbumOrderUprightAtFullScreenSize)
{
    useSettings();
    // Stored sideways with an orientation tag: upright it is 1200 x 1800, red at the top right.
    const QString a = writePhoto("Trip/a.jpg", quadrants(1800, 1200), QImageIOHandler::TransformationRotate90);
    writePhoto("Trip/b.png", quadrants(300, 200));
    const QString c = writePhoto("Trip/c.jpg", quadrants(4000, 3000));
    writePhoto("Other/d.jpg", quadrants(100, 100));

    auto picker = open();
    const QJsonObject shown = picker->describe();
    EXPECT_EQ(shown["albums"].toArray().size(), 2);
    // Photos from two albums are refused, and the message names the stray path and the album of
    // the first photo.
    EXPECT_EQ(picker->pickPhotos({ c, library + "/Other/d.jpg" }), QString("%1/Other/d.jpg is not a photo of the album Trip").arg(library));
    // An empty string means accepted. c is given before a, yet a comes first in the records.
    ASSERT_EQ(picker->pickPhotos({ c, a }), QString());
    runUntilIdle();

    ASSERT_EQ(photoRecords.size(), 1);
    const QList<QVariantMap>& records = photoRecords.first();
    ASSERT_EQ(records.size(), 2);
    const QImage first = records[0].value(platform::UIImagePickerControllerOriginalImage).value<QImage>();
    const QImage second = records[1].value(platform::UIImagePickerControllerOriginalImage).value<QImage>();
    // The expected sizes all fit a 640 by 960 box with the aspect kept: 1200 x 1800 becomes 640 x
    // 960, and 4000 x 3000 becomes 640 x 480.
    EXPECT_EQ(first.size(), QSize(640, 960));
    EXPECT_GT(qRed(first.pixel(600, 40)), 200);
    EXPECT_GT(qBlue(first.pixel(40, 40)), 200);
    EXPECT_EQ(second.size(), QSize(640, 480));
}

TEST_F(PhotoPicker, HundredMegapixelPhotoIsDecodedStraightToFullScreenSize)
{
    useSettings();
    const QString big = makeWithFfmpeg("Huge/big.jpg", { "-f", "lavfi", "-i", "color=c=red:s=10000x10000", "-frames:v", "1" });
    ASSERT_FALSE(big.isEmpty());
    const long peakBefore = peakMemoryKiB();
    auto picker = open();
    ASSERT_EQ(picker->pickPhotos({ big }), QString());
    runUntilIdle();
    ASSERT_EQ(photoRecords.size(), 1);
    ASSERT_EQ(photoRecords[0].size(), 1);
    // A 10000-pixel square fits the same box as 640 x 640.
    EXPECT_EQ(photoRecords[0][0].value(platform::UIImagePickerControllerOriginalImage).value<QImage>().size(), QSize(640, 640));
    // The whole picture would take 400 MB.
    EXPECT_LT(peakMemoryKiB() - peakBefore, 100 * 1024);
}

TEST_F(PhotoPicker, EmptyLibraryShowsNoAlbumsSaysWhereItLooksAndCancels)
{
    useSettings();
    auto picker = open();
    const QJsonObject shown = picker->describe();
    // The scan has finished, so the page is not waiting on it.
    EXPECT_FALSE(shown["loading"].toBool());
    EXPECT_TRUE(shown["albums"].toArray().isEmpty());
    // The page is not blank: one row, that cannot be chosen, names the folder and the setting.
    auto* list = picker->view()->findChild<QListWidget*>("albumList");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 1);
    EXPECT_TRUE(list->item(0)->text().contains(library)) << list->item(0)->text().toStdString();
    EXPECT_TRUE(list->item(0)->text().contains("photoLibraryPath"));
    EXPECT_EQ(list->item(0)->flags(), Qt::NoItemFlags);
    picker->cancelImagePicker();
    EXPECT_EQ(cancels, 1);
    EXPECT_TRUE(photoRecords.isEmpty());
}

}
