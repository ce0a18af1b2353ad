/*
 * Tests how photos become 320x320 square frames. It covers where the square is cut, how many
 * photos are kept, which old frames are pruned, how records without an image or in unusual formats
 * are handled, and that a refused write keeps the old file. Source images are painted in marker
 * colours or solid colours, so each frame is checked by sampling a few pixels. closestMarker
 * absorbs the colour drift that JPEG adds.
 */
#include "FramesFixture.h"
#include "WriteLimit.h"

#include "FrameStore.h"
#include "MagickHandles.h"
#include "platform/core/AppHome.h"
#include "platform/core/Files.h"
#include "platform/pickers/PickerInfoKeys.h"
#include "platform/ui/ImageView.h"

#include <QDir>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>

namespace {

const QColor kOutside(0, 0, 255);
const QColor kInside(0, 255, 0);
const QColor kFirstEdge(255, 0, 0);
const QColor kLastEdge(255, 255, 0);

// The colour of the four above that `pixel` is closest to.
QColor closestMarker(QRgb pixel)
{
    // Uses the sum of absolute channel differences; on a tie, the colour earlier in the list wins.
    QColor best;
    int bestDistance = INT_MAX;
    for (const QColor& c : { kOutside, kInside, kFirstEdge, kLastEdge }) {
        const int d = std::abs(qRed(pixel) - c.red()) + std::abs(qGreen(pixel) - c.green()) + std::abs(qBlue(pixel) - c.blue());
        if (d < bestDistance) {
            bestDistance = d;
            best = c;
        }
    }
    return best;
}

struct CropCase {
    int width, height;
    QRect expected; // what is kept of the image, already cut to it
};

class PhotoFramesTest : public FramesTest { };

// The square kept lies a quarter of the long side in; a square running past the edge is cut and
// the rest stretched. Each image is blue outside the expected square, green inside, with an 8-pixel
// red strip at the square's first edge and a yellow one at its last.
TEST_F(PhotoFramesTest, SquareIsCutAQuarterOfTheLongSideIn)
{
    // Example for 500x400: a quarter of 500 is 125, so a 400-wide square would run to 525. It is
    // cut at 500, leaving 375x400, which is stretched to 320x320. A square image is kept whole.
    const CropCase cases[] = {
        { 1280, 720, QRect(320, 0, 720, 720) },
        { 720, 1280, QRect(0, 320, 720, 720) },
        { 640, 480, QRect(160, 0, 480, 480) },
        { 500, 400, QRect(125, 0, 375, 400) },
        { 400, 400, QRect(0, 0, 400, 400) },
    };
    BKViewController& c = load();
    for (const CropCase& k : cases) {
        SCOPED_TRACE(testing::Message() << k.width << "x" << k.height);
        // When across is true the square moves along x, so its edges are strips of columns;
        // otherwise they are strips of rows.
        const bool across = k.width >= k.height;
        QImage image = solidImage(k.width, k.height, kOutside);
        QPainter painter(&image);
        painter.fillRect(k.expected, kInside);
        if (across) {
            painter.fillRect(QRect(k.expected.left(), 0, 8, k.height), kFirstEdge);
            // right() is the last column inside the square, so right()-7 starts the 8-pixel strip
            // that ends on its edge.
            painter.fillRect(QRect(k.expected.right() - 7, 0, 8, k.height), kLastEdge);
        } else {
            painter.fillRect(QRect(0, k.expected.top(), k.width, 8), kFirstEdge);
            painter.fillRect(QRect(0, k.expected.bottom() - 7, k.width, 8), kLastEdge);
        }
        painter.end();

        c.saveImage(&image, FrameStore::framePath(0));
        const QImage frame = frameImage(0);
        ASSERT_EQ(frame.size(), QSize(320, 320));
        // Samples positions 1, 160 and 318 across the cut, every 4 pixels along it, expecting red,
        // green and yellow. Any blue means the cut left the expected square. For 1280x720 the
        // 8-pixel strip shrinks to about 3.5 pixels, so position 1 still falls in the red.
        for (int along = 0; along < 320; along += 4) {
            for (int at : { 1, 160, 318 }) {
                const QRgb pixel = across ? frame.pixel(at, along) : frame.pixel(along, at);
                const QColor expected = at == 1 ? kFirstEdge : at == 318 ? kLastEdge : kInside;
                ASSERT_EQ(closestMarker(pixel), expected) << "at " << at << ", " << along;
            }
        }
    }
}

TEST_F(PhotoFramesTest, FirstFortyPhotosBecomeTheFramesInOrder)
{
    // 45 old frames exist before the 45 photos come in.
    writeFrameRange(0, 44);
    QList<QImage> photos;
    for (int i = 0; i < 45; ++i)
        photos.append(solidImage(48, 32, QColor(i * 5, 250 - i * 5, 128)));
    extractPhotos(photos);
    BKViewController& c = load();
    EXPECT_EQ(c.thumNum(), 40);
    EXPECT_EQ(c.step(), 1);
    for (int i = 0; i < 40; ++i) {
        const QImage frame = frameImage(i);
        ASSERT_EQ(frame.size(), QSize(320, 320)) << i;
        EXPECT_NEAR(qRed(frame.pixel(160, 160)), i * 5, 3) << i;
    }
    for (int i = 40; i < 45; ++i)
        EXPECT_FALSE(frameExists(i)) << i;
    EXPECT_EQ(preview()->animationImages().size(), 40);
}

TEST_F(PhotoFramesTest, PruningStopsAtTheFirstMissingFrame)
{
    writeFrameRange(0, 9);
    writeFrames({ 12 });
    extractPhotos({ solidImage(10, 10, Qt::white), solidImage(10, 10, Qt::gray), solidImage(10, 10, Qt::black) });
    EXPECT_EQ(load().thumNum(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(frameImage(i).size(), QSize(320, 320)) << i;
    // Old frames 3 to 9 go, but 12 survives, because pruning stops at 10, the first missing index.
    for (int i = 3; i <= 9; ++i)
        EXPECT_FALSE(frameExists(i)) << i;
    EXPECT_TRUE(frameExists(12));

    // An empty pick removes frame 0 as well and again leaves 12 alone.
    extractPhotos({});
    EXPECT_EQ(load().thumNum(), 0);
    EXPECT_FALSE(frameExists(0));
    EXPECT_TRUE(frameExists(12));
}

// A CMYK JPEG made by ImageMagick, read as the photo picker reads photos.
QImage cmykPhoto(const QString& folder)
{
    magick::ensureStarted();
    magick::WandPtr wand(NewMagickWand());
    // The PixelWand is released through DestroyPixelWand when red goes out of scope.
    const std::unique_ptr<PixelWand, PixelWand* (*)(PixelWand*)> red(NewPixelWand(), DestroyPixelWand);
    // The && chain stops at the first call that fails. EXPECT_TRUE lets the test go on, and a file
    // that was never written then loads as a null QImage.
    const bool made = PixelSetColor(red.get(), "red") == MagickTrue && MagickNewImage(wand.get(), 64, 48, red.get()) == MagickTrue
        && MagickTransformImageColorspace(wand.get(), CMYKColorspace) == MagickTrue
        && MagickSetImageFormat(wand.get(), "JPEG") == MagickTrue
        && MagickWriteImage(wand.get(), (folder + "/cmyk.jpg").toUtf8().constData()) == MagickTrue;
    EXPECT_TRUE(made);
    return QImage(folder + "/cmyk.jpg");
}

// A record without an image writes nothing at its index (an earlier frame there stays); unusual
// pixel formats are written like any other.
TEST_F(PhotoFramesTest, PhotoRecordsWithoutAnImageOrWithUnusualFormats)
{
    QTemporaryDir folder;
    QImage deep(40, 30, QImage::Format_RGBA64);
    deep.fill(QColor(0, 0, 255));
    QImage grey(30, 40, QImage::Format_Grayscale16);
    grey.fill(QColor(200, 200, 200));
    writeFrames({ 1 });
    const QByteArray earlier = frameBytes(1);

    BKViewController& c = load();
    // Five records: 64-bit RGBA, an empty map, the CMYK JPEG, an original-image entry holding a
    // string, and 16-bit grey.
    BKViewControllerTestAccess::pickPhotos(c, { photoRecord(deep), QVariantMap(), photoRecord(cmykPhoto(folder.path())),
                                                { { platform::UIImagePickerControllerOriginalImage, QStringLiteral("not a picture") } }, photoRecord(grey) });
    c.viewDidAppear(false);
    runUntilIdle();

    // thumNum counts all five records, including the two with no image.
    EXPECT_EQ(c.thumNum(), 5);
    // Index 1 had no image, so the frame written before stays byte for byte; index 3 had no
    // earlier frame, so nothing exists there.
    EXPECT_EQ(frameBytes(1), earlier);
    EXPECT_FALSE(frameExists(3));
    const QRgb blue = frameImage(0).pixel(160, 160);
    EXPECT_TRUE(qBlue(blue) > 240 && qRed(blue) < 15) << std::hex << blue;
    const QRgb red = frameImage(2).pixel(160, 160);
    EXPECT_TRUE(qRed(red) > 220 && qGreen(red) < 40 && qBlue(red) < 40) << std::hex << red;
    EXPECT_NEAR(qGray(frameImage(4).pixel(160, 160)), 200, 3);
    // Frame files exist at 0, 1, 2 and 4, and the preview animates four images.
    EXPECT_EQ(preview()->animationImages().size(), 4);
    EXPECT_EQ(logText().count("holds no image"), 2);
}

TEST_F(PhotoFramesTest, FrameThatCannotBeWrittenLeavesTheOldFile)
{
    writeFrames({ 0 });
    const QByteArray earlier = frameBytes(0);
    BKViewController& c = load();
    // Noise makes a large JPEG, far past what the limit lets through.
    QImage noise(320, 320, QImage::Format_RGB32);
    for (int y = 0; y < 320; ++y) {
        for (int x = 0; x < 320; ++x)
            noise.setPixel(x, y, QRandomGenerator::global()->generate() | 0xff000000u);
    }
    {
        // The limit sits 16384 bytes above the log's current size: room for log lines, but not for
        // the noise frame.
        const auto logSize = platform::files::size(platform::AppHome::logsPath() + "/tavik.log").value_or(0);
        const frametest::WriteLimit limit(rlim_t(logSize + 16384));
        c.saveImage(&noise, FrameStore::framePath(0));
    }
    EXPECT_EQ(frameBytes(0), earlier);
    // Only thumb_0.jpg remains, so the refused write leaves no partial or extra file beside it.
    EXPECT_EQ(QDir(home.documents()).entryList(QDir::Files), QStringList { "thumb_0.jpg" });
    EXPECT_TRUE(logText().contains("Could not write frame"));
    EXPECT_TRUE(logText().contains("the earlier file stays (File too large)")) << logText().toStdString();
}

}
