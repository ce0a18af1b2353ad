/*
 * Checks the photo library scan: each folder of the library becomes an album of the photos or the
 * movies it holds, told apart by content, with files at the top collected first. Thumbnails are
 * cached between scans. The fixture writes the files into a temporary home's Pictures folder.
 */
#include "PickerFixture.h"

#include "platform/pickers/PhotoLibraryScan.h"

#include <QDir>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>

namespace {

using platform::LibraryAlbum;
using platform::MediaKind;
using platform::scanPhotoLibrary;

// Collects the file names of an album's items in order, and checks along the way that each
// thumbnail is square at kThumbnailSide.
QStringList namesOf(const LibraryAlbum& album)
{
    QStringList names;
    for (const auto& item : album.items) {
        names << QFileInfo(item.path).fileName();
        EXPECT_EQ(item.thumbnail.size(), QSize(platform::kThumbnailSide, platform::kThumbnailSide));
    }
    return names;
}

class PhotoLibraryScan : public PickerTest { };

TEST_F(PhotoLibraryScan, AlbumsHoldTheirPhotosOrMoviesByTypeAndLeaveTheRestOut)
{
    useSettings();
    QImage photo(64, 48, QImage::Format_RGB32);
    photo.fill(Qt::darkGreen);
    writePhoto("Trip/IMG_10.jpg", photo);
    writePhoto("Trip/IMG_2.png", photo);
    writePhoto("Trip/no-extension", photo);  // told by its content
    writeFile("Trip/notes.txt", "not a picture");
    // Starts like a JPEG but cannot be decoded, so it must be left out, as the text file is.
    writeFile("Trip/broken.jpg", "\xFF\xD8\xFF garbage");
    writeFile("Trip/broken.mp4", "not a movie at all");
    makeWithFfmpeg("Trip/clip.mp4", { "-f", "lavfi", "-i", "testsrc=size=96x64:rate=10:duration=1" });
    writePhoto("loose.jpg", photo);  // at the top of the library
    makeWithFfmpeg("top.mp4", { "-f", "lavfi", "-i", "testsrc=size=96x64:rate=10:duration=1" });
    QDir().mkpath(library + "/Empty");
    makeWithFfmpeg("Clips/a.mov", { "-f", "lavfi", "-i", "testsrc=size=96x64:rate=10:duration=1" });

    // Files at the top of the library come first, as an album named after the library folder.
    const QList<LibraryAlbum> photos = scanPhotoLibrary(MediaKind::Photo);
    ASSERT_EQ(photos.size(), 2);
    EXPECT_EQ(photos[0].name, "Pictures");
    EXPECT_EQ(namesOf(photos[0]), QStringList({ "loose.jpg" }));
    EXPECT_EQ(photos[1].name, "Trip");
    // Numbers in names sort by value, so IMG_2 comes before IMG_10.
    EXPECT_EQ(namesOf(photos[1]), QStringList({ "IMG_2.png", "IMG_10.jpg", "no-extension" }));

    const QList<LibraryAlbum> movies = scanPhotoLibrary(MediaKind::Movie);
    // There are three movie albums: the top level first, then Clips ahead of Trip. The empty
    // folder and broken.mp4 yield nothing.
    ASSERT_EQ(movies.size(), 3);
    EXPECT_EQ(movies[0].name, "Pictures");
    EXPECT_EQ(namesOf(movies[0]), QStringList({ "top.mp4" }));
    EXPECT_EQ(movies[1].name, "Clips");
    EXPECT_EQ(namesOf(movies[1]), QStringList({ "a.mov" }));
    EXPECT_EQ(namesOf(movies[2]), QStringList({ "clip.mp4" }));
}

TEST_F(PhotoLibraryScan, MissingOrEmptyLibraryHasNoAlbums)
{
    useSettings();
    EXPECT_TRUE(scanPhotoLibrary(MediaKind::Photo).isEmpty());
    QDir().mkpath(library + "/Nothing here");
    // A folder holding only an empty subfolder gives no album either.
    EXPECT_TRUE(scanPhotoLibrary(MediaKind::Photo).isEmpty());
    EXPECT_TRUE(scanPhotoLibrary(MediaKind::Movie).isEmpty());
}

}

namespace {

// The first thumbnail's colour at one pixel, or 0 when there is none. 0 can't match qRgb(255, 0,
// 0), whose alpha is 255.
QRgb thumbnailColour(const QList<platform::LibraryAlbum>& albums)
{
    return albums.isEmpty() || albums[0].items.isEmpty() ? 0 : albums[0].items[0].thumbnail.pixel(36, 36);
}

// A file is decoded once per run: a second scan reuses its thumbnail until the file's size or
// modification time changes.
TEST_F(PhotoLibraryScan, ThumbnailsAreMadeOncePerVersionOfAFile)
{
    useSettings();
    QImage red(40, 40, QImage::Format_RGB32);
    red.fill(Qt::red);
    QImage blue = red;
    blue.fill(Qt::blue);
    const QString path = writePhoto("Album/a.bmp", red);
    const QDateTime written = QFileInfo(path).lastModified();
    EXPECT_EQ(thumbnailColour(scanPhotoLibrary(MediaKind::Photo)), qRgb(255, 0, 0));

    // The same size and time: taken for the same file, not read again.
    writePhoto("Album/a.bmp", blue);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(written, QFileDevice::FileModificationTime));
    file.close();
    EXPECT_EQ(thumbnailColour(scanPhotoLibrary(MediaKind::Photo)), qRgb(255, 0, 0));

    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // Five seconds later counts as a new version, so this scan decodes the blue picture.
    ASSERT_TRUE(file.setFileTime(written.addSecs(5), QFileDevice::FileModificationTime));
    file.close();
    EXPECT_EQ(thumbnailColour(scanPhotoLibrary(MediaKind::Photo)), qRgb(0, 0, 255));
}

}
