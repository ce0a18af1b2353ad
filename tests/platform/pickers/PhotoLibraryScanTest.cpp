#include "PickerFixture.h"

#include "platform/pickers/PhotoLibraryScan.h"

#include <QDir>
#include <QFileInfo>

namespace {

using platform::LibraryAlbum;
using platform::MediaKind;
using platform::scanPhotoLibrary;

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
    EXPECT_EQ(namesOf(photos[1]), QStringList({ "IMG_2.png", "IMG_10.jpg", "no-extension" }));

    const QList<LibraryAlbum> movies = scanPhotoLibrary(MediaKind::Movie);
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
    EXPECT_TRUE(scanPhotoLibrary(MediaKind::Photo).isEmpty());
    EXPECT_TRUE(scanPhotoLibrary(MediaKind::Movie).isEmpty());
}

}
