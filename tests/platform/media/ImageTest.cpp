/*
 * Tests the image helpers. cropImage cuts a rectangle clipped to the image, and scaleImage
 * stretches to an exact size. jpegRepresentation encodes at a quality from 0 to 1. readImageFile
 * and readImageFileFitting decode files into upright RGB32 images, the fitting one bounded in size
 * and in memory. Pixel checks allow a tolerance for filtering and JPEG loss.
 */
#include "platform/media/ImageFiles.h"
#include "platform/media/ImageOps.h"
#include "platform/media/JpegEncoder.h"
#include "tests/support/TestVideos.h"
#include "tests/support/TempHome.h"

#include <QFile>
#include <QImageWriter>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace {

// Every pixel tells where it lies, so a crop shows which part it kept.
QImage positionImage(const QSize& size)
{
    // Red is x mod 256, green is y mod 256, and blue counts the 256-pixel blocks, so pixel (300,
    // 10) is (44, 10, 16).
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgb(x % 256, y % 256, (x / 256) * 16 + y / 256));
    }
    return image;
}

QImage filled(const QSize& size, QRgb color, QImage::Format format = QImage::Format_RGB32)
{
    QImage image(size, format);
    image.fill(QColor(color));
    return image;
}

// Each colour channel may differ by up to tolerance; alpha is not compared.
bool near(QRgb a, QRgb b, int tolerance)
{
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance
        && std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

TEST(ImageOps, CropKeepsTheRectangleCutToTheImage)
{
    const struct {
        QSize image;
        QRectF rect;
        QRect kept;
    } cases[] = {
        { { 1280, 720 }, { 320, 0, 720, 720 }, { 320, 0, 720, 720 } },
        { { 720, 1280 }, { 0, 320, 720, 720 }, { 0, 320, 720, 720 } },
        { { 640, 480 }, { 160, 0, 480, 480 }, { 160, 0, 480, 480 } },
        { { 500, 400 }, { 125, 0, 400, 400 }, { 125, 0, 375, 400 } },
        // Fractional corners: both edges move the same way, so the square stays square.
        { { 1366, 768 }, { 341.5, 0, 768, 768 }, { 342, 0, 768, 768 } },
        { { 100, 100 }, { 200, 0, 50, 50 }, {} },
    };
    // For 500x400, the 400-wide square from x 125 is clipped to 375 columns. For 1366x768, the
    // edges 341.5 and 1109.5 both round up, keeping 768 columns from 342. A rectangle wholly
    // outside the image gives a null image.
    for (const auto& c : cases) {
        const QImage source = positionImage(c.image);
        const QImage crop = platform::cropImage(source, c.rect);
        if (c.kept.isEmpty()) {
            EXPECT_TRUE(crop.isNull());
            continue;
        }
        ASSERT_EQ(crop.size(), c.kept.size()) << c.image.width() << "x" << c.image.height();
        EXPECT_EQ(crop.pixel(0, 0), source.pixel(c.kept.topLeft()));
        // The far corner shows the crop ends where expected, not only that its size matches.
        EXPECT_EQ(crop.pixel(crop.width() - 1, crop.height() - 1), source.pixel(c.kept.bottomRight()));
    }
    EXPECT_TRUE(platform::cropImage(QImage(), QRectF(0, 0, 1, 1)).isNull());
}

TEST(ImageOps, ScaleFillsExactlyTheSizeAndStretches)
{
    // A 375x400 crop whose left half is black and right half white stays split in the middle.
    QImage halves = filled({ 375, 400 }, qRgb(255, 255, 255));
    for (int y = 0; y < 400; ++y) {
        // Columns 0 to 186 are black. Column 187 of 375 scales to about 159.6 of 320, so column
        // 150 is black and column 170 white.
        for (int x = 0; x < 187; ++x)
            halves.setPixel(x, y, qRgb(0, 0, 0));
    }
    const QImage scaled = platform::scaleImage(halves, { 320, 320 });
    ASSERT_EQ(scaled.size(), QSize(320, 320));
    EXPECT_TRUE(near(scaled.pixel(150, 10), qRgb(0, 0, 0), 8));
    EXPECT_TRUE(near(scaled.pixel(170, 310), qRgb(255, 255, 255), 8));
    // A flat colour must keep its value through the downscale.
    EXPECT_TRUE(near(platform::scaleImage(filled({ 1080, 1080 }, qRgb(200, 40, 90)), { 320, 320 }).pixel(160, 160),
                     qRgb(200, 40, 90), 2));
    EXPECT_TRUE(platform::scaleImage(QImage(), { 320, 320 }).isNull());
}

// The quantisation values of the first table in a JPEG stream.
QByteArray firstQuantisationTable(const QByteArray& jpeg)
{
    // The FF DB marker is followed by a two-byte length and a precision and table-id byte, so the
    // 64 values start five bytes in.
    const qsizetype marker = jpeg.indexOf("\xFF\xDB");
    return marker < 0 ? QByteArray() : jpeg.mid(marker + 5, 64);
}

TEST(JpegEncoder, QualityOneIsLibjpegQualityHundredAndReadsBack)
{
    QTemporaryDir dir;
    const QImage frame = platform::scaleImage(positionImage({ 720, 720 }), { 320, 320 });
    const auto best = platform::jpegRepresentation(frame, 1.0);
    ASSERT_TRUE(best.has_value());
    EXPECT_TRUE(best->startsWith("\xFF\xD8\xFF"));
    // At quality 1.0 every value is 1, which is what libjpeg's quality 100 gives.
    EXPECT_EQ(firstQuantisationTable(*best), QByteArray(64, 1));

    const QString path = dir.filePath("thumb_0.jpg");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(*best);
    file.close();
    const QImage back = platform::readImageFile(path);
    ASSERT_EQ(back.size(), QSize(320, 320));
    EXPECT_TRUE(near(back.pixel(100, 200), frame.pixel(100, 200), 12));

    // A lower quality must give a smaller file for the same frame.
    const auto rough = platform::jpegRepresentation(frame, 0.1);
    ASSERT_TRUE(rough.has_value());
    EXPECT_LT(rough->size(), best->size());
    EXPECT_FALSE(platform::jpegRepresentation(QImage(), 1.0).has_value());
}

TEST(ImageFiles, ReadsUprightEightBitRgbOrNothing)
{
    QTemporaryDir dir;
    // 40x20 stored, with a red corner at the stored top left, tagged "turn 90 degrees clockwise".
    QImage stored = filled({ 40, 20 }, qRgb(0, 0, 255));
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 5; ++x)
            stored.setPixel(x, y, qRgb(255, 0, 0));
    }
    QImageWriter writer(dir.filePath("turned.jpg"));
    // Only the orientation tag is written and the pixels stay as stored, so the reader must turn
    // them.
    writer.setTransformation(QImageIOHandler::TransformationRotate90);
    ASSERT_TRUE(writer.write(stored));
    const QImage upright = platform::readImageFile(dir.filePath("turned.jpg"));
    ASSERT_EQ(upright.size(), QSize(20, 40));
    // Turning 90 degrees clockwise moves stored (x, y) to (19 - y, x), so the red 5x5 corner lands
    // at columns 15 to 19, rows 0 to 4.
    EXPECT_TRUE(near(upright.pixel(17, 2), qRgb(255, 0, 0), 40));
    const QImage fitted = platform::readImageFileFitting(dir.filePath("turned.jpg"), { 10, 30 });
    // Fitting 20x40 into 10x30 scales by the smaller factor, 0.5, giving 10x20.
    EXPECT_EQ(fitted.size(), QSize(10, 20));

    ASSERT_TRUE(filled({ 8, 8 }, qRgb(10, 200, 30), QImage::Format_RGBX64).save(dir.filePath("deep.png")));
    const QImage cmyk = platform::readImageFile(testsupport::sourceDir() + "/tests/fixtures/media/cmyk-red.jpg");
    const QImage deep = platform::readImageFile(dir.filePath("deep.png"));
    // A CMYK JPEG and a 16-bit-per-channel PNG must both come back as 8-bit RGB32.
    for (const QImage& image : { cmyk, deep }) {
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.format(), QImage::Format_RGB32);
    }
    EXPECT_TRUE(near(cmyk.pixel(3, 3), qRgb(255, 0, 0), 40));
    EXPECT_TRUE(near(deep.pixel(3, 3), qRgb(10, 200, 30), 1));

    QFile text(dir.filePath("text.jpg"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not an image");
    text.close();
    EXPECT_TRUE(platform::readImageFile(text.fileName()).isNull());
    EXPECT_TRUE(platform::readImageFile(dir.filePath("missing.jpg")).isNull());
    EXPECT_TRUE(platform::readImageFileFitting(dir.filePath("missing.jpg"), { 100, 100 }).isNull());
}

long peakResidentKilobytes()
{
    // ru_maxrss is the peak resident size, in kilobytes on Linux, so a difference tells how far
    // the peak rose.
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

TEST(ImageFiles, LargePhotoDecodesStraightToTheBoundedSize)
{
    // 100 megapixels: 400 MB as a full RGB32 image.
    const QString photo = mediatest::makeVideo("large.jpg", { "-f", "lavfi", "-i", "color=c=red:s=10000x10000", "-frames:v", "1" });
    ASSERT_FALSE(photo.isEmpty());
    const long before = peakResidentKilobytes();
    const QImage fitted = platform::readImageFileFitting(photo, { 640, 480 });
    // A 10000x10000 square fitted into 640x480 is bounded by the height, giving 480x480.
    EXPECT_EQ(fitted.size(), QSize(480, 480));
    EXPECT_TRUE(near(fitted.pixel(240, 240), qRgb(255, 0, 0), 40));
    // The rise must stay under 150 MB, well below the 400 MB a full decode would need.
    EXPECT_LT(peakResidentKilobytes() - before, 150 * 1024);
}

}
