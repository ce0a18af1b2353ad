/*
 * Runs the real program over step scripts against a temporary home and photo library, checking how
 * movies and photos enter it: through the library pickers, through a camera device, and when the
 * library or camera is missing. The fixture builds the library on disk, making movies with ffmpeg
 * and writing other files byte for byte. It also writes settings that point the program at that
 * library. Its helpers read files back, list the album folder, and tell which of the three step
 * panels a dump shows. Each test checks its dumps and the files the program left in home and
 * library.
 */
#include "tests/support/TavikProcess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using testsupport::findDumpedControl;
using testsupport::readDump;

// A temporary home and photo library for one run of the real program.
class IntakeE2E : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // dir is declared first, so it exists before these paths are built from it. The library folder
    // itself is only created when a helper writes into it, and the missing-library test relies on
    // that.
    QString home = dir.filePath("home");
    QString library = dir.filePath("Pictures");

    // The default cameraDevice names a device the no-camera test expects to be absent. LANGUAGE is
    // en so scripts can name buttons by their English titles; a test wanting another language
    // inserts its own value after this call.
    QProcessEnvironment settings(const QString& cameraDevice = "v4l2:/dev/tavik-no-camera")
    {
        const QString path = dir.filePath("settings.json");
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral(R"({"photoLibraryPath": "%1", "cameraDevice": "%2"})").arg(library, cameraDevice).toUtf8());
        QProcessEnvironment env;
        env.insert("TAVIK_SETTINGS", path);
        env.insert("LANGUAGE", "en");
        return env;
    }

    void makeMovie(const QString& relativePath, int seconds)
    {
        // The folders under the library are made first so that the output path exists.
        QDir().mkpath(QFileInfo(library + "/" + relativePath).path());
        QProcess ffmpeg;
        // Generates a test pattern lasting `seconds`, at 160x120 and 25 frames a second. -y
        // overwrites an existing file and -nostdin keeps ffmpeg off the terminal. Only errors are
        // logged, and they are printed if the run fails or exceeds 60000 ms.
        ffmpeg.start("ffmpeg", { "-y", "-nostdin", "-loglevel", "error", "-f", "lavfi", "-i",
                                   QString("testsrc=size=160x120:rate=25:duration=%1").arg(seconds), "-pix_fmt", "yuv420p",
                                   library + "/" + relativePath });
        ASSERT_TRUE(ffmpeg.waitForFinished(60000) && ffmpeg.exitCode() == 0) << ffmpeg.readAllStandardError().toStdString();
    }

    void writeFile(const QString& relativePath, const QByteArray& bytes)
    {
        QDir().mkpath(QFileInfo(library + "/" + relativePath).path());
        QFile file(library + "/" + relativePath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QByteArray bytesOf(const QString& path)
    {
        QFile file(path);
        // A missing or unreadable file gives an empty array, so comparing against it fails the
        // check rather than stopping the test.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The album folder's files are sorted by name, so comparisons do not depend on directory
    // order.
    QStringList album() const { return QDir(library + "/Saved Photos").entryList(QDir::Files, QDir::Name); }

    // Returns 0, 1 or 2 for the first of the video, effect and share panels that the dump does not
    // mark hidden, or -1 when all three are hidden.
    static int shownStep(const QJsonObject& dump)
    {
        const char* panels[] = { "mVideoView", "mEffectView", "mShareView" };
        for (int step = 0; step < 3; ++step)
            if (!findDumpedControl(dump, panels[step], 0)["hidden"].toBool())
                return step;
        return -1;
    }
};

TEST_F(IntakeE2E, FromALibraryMovieToTheGifInTheAlbumAndTheArchive)
{
    // The Demo album gets four files: a 3-second movie, a readable photo, a text file, and a .jpg
    // that cannot be read as an image. Only the first two should be offered.
    makeMovie("Demo/sample.mp4", 3);
    QImage photo(120, 90, QImage::Format_RGB32);
    photo.fill(Qt::red);
    ASSERT_TRUE(photo.save(library + "/Demo/red.png"));
    writeFile("Demo/notes.txt", "not a picture");
    writeFile("Demo/broken.jpg", "\xFF\xD8\xFF not really");
    const QString d1 = dir.filePath("1.json"), d2 = dir.filePath("2.json"), d3 = dir.filePath("3.json"),
                  d4 = dir.filePath("4.json"), d5 = dir.filePath("5.json");
    // d4 is dumped just after the movie is picked. d5 is dumped after Save to Photo Album, whose
    // wait step lets the save finish first.
    const auto run = testsupport::runTavik(home, QString(
        "tap Choose from Library\n"
        "dump %1\n"
        "sheet Photo Album\n"
        "dump %2\n"
        "pick-photos Demo/red.png\n"
        "tap mTakeMovieButton\n"
        "tap Choose from Library\n"
        "sheet Movie Album\n"
        "dump %3\n"
        "pick-video Demo/sample.mp4\n"
        "dump %4\n"
        "tap mShareButton\n"
        "tap Save to Photo Album\n"
        "wait\n"
        "dump %5\n"
        "quit\n").arg(d1, d2, d3, d4, d5), settings());
    ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();

    const QJsonObject sheet = readDump(d1)["sheet"].toObject();
    EXPECT_EQ(sheet["title"].toString(), "Select Library");
    // Three sheet buttons: Movie Album, Photo Album and Cancel, the same list the missing-library
    // test's error message gives.
    EXPECT_EQ(sheet["buttons"].toArray().size(), 3);
    // The text file and the broken photo are left out; the movie belongs to the other picker.
    const QJsonObject photos = readDump(d2)["picker"].toObject();
    EXPECT_EQ(photos["kind"].toString(), "photos");
    EXPECT_EQ(photos["albums"].toArray(), QJsonArray({ QJsonObject { { "name", "Demo" }, { "count", 1 } } }));
    const QJsonObject movies = readDump(d3)["picker"].toObject();
    EXPECT_EQ(movies["albums"].toArray(), QJsonArray({ QJsonObject { { "name", "Demo" }, { "count", 1 } } }));
    EXPECT_TRUE(run.standardError.contains("notes.txt is left out: not a photo or movie"));
    EXPECT_TRUE(run.standardError.contains("broken.jpg is left out: it cannot be read"));

    const QJsonObject picked = readDump(d4);
    // Picking the movie shows the effect panel (step 1) with 5 animation images; saving then moves
    // on to the share panel (step 2).
    EXPECT_EQ(shownStep(picked), 1);
    EXPECT_EQ(findDumpedControl(picked, "mImageView", 0)["animationImages"].toInt(), 5);
    EXPECT_EQ(shownStep(readDump(d5)), 2);

    const QString documents = home + "/Documents";
    const QStringList folders = QDir(documents).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    ASSERT_EQ(folders.size(), 1);
    // The folder name must be digit groups of 4, 2 and 2 joined by hyphens, then an underscore,
    // then a field from 01 to 12 and two more two-digit fields, joined by hyphens.
    EXPECT_TRUE(QRegularExpression("^\\d{4}-\\d{2}-\\d{2}_(0[1-9]|1[0-2])-\\d{2}-\\d{2}$").match(folders[0]).hasMatch());
    QStringList archived = QDir(documents + "/" + folders[0]).entryList(QDir::Files, QDir::Name);
    // Besides the GIF, the archive holds five thumbnails, thumb_0 to thumb_4, matching the five
    // animation images counted above.
    EXPECT_EQ(archived, QStringList({ "Tavik.gif", "thumb_0.jpg", "thumb_1.jpg", "thumb_2.jpg", "thumb_3.jpg", "thumb_4.jpg" }));
    const QByteArray gif = bytesOf(documents + "/Tavik.gif");
    EXPECT_TRUE(gif.startsWith("GIF8"));
    // The GIF at the top of Documents and the archived copy must be identical byte for byte, and
    // the album copy must match them too.
    EXPECT_EQ(bytesOf(documents + "/" + folders[0] + "/Tavik.gif"), gif);
    ASSERT_EQ(album(), QStringList({ "IMG_0001.GIF" })) << "only the GIF: a library movie is not saved";
    EXPECT_EQ(bytesOf(library + "/Saved Photos/IMG_0001.GIF"), gif);
}

TEST_F(IntakeE2E, CameraRecordingFromASyntheticDeviceGoesToTheAlbum)
{
    const QString dump = dir.filePath("after.json");
    const auto run = testsupport::runTavik(home, QString(
        "tap Take Video\n"
        "record 2\n"
        "dump %1\n"
        "quit\n").arg(dump), settings("lavfi:testsrc=size=160x120:rate=25"));
    ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    const QJsonObject after = readDump(dump);
    EXPECT_EQ(shownStep(after), 1);
    // This recording yields 3 animation images, against 5 for the 3-second library movie.
    EXPECT_EQ(findDumpedControl(after, "mImageView", 0)["animationImages"].toInt(), 3);
    const QStringList recordings = QDir(home + "/tmp").entryList({ "capture-*.mp4" }, QDir::Files);
    ASSERT_EQ(recordings.size(), 1);
    ASSERT_EQ(album(), QStringList({ "IMG_0001.MP4" }));
    // Unlike a library movie, a camera recording is saved to the album. The single IMG_0001.MP4
    // must match, byte for byte, the one capture-*.mp4 file left in home/tmp.
    EXPECT_EQ(bytesOf(library + "/Saved Photos/IMG_0001.MP4"), bytesOf(home + "/tmp/" + recordings[0]));
}

TEST_F(IntakeE2E, MissingLibraryShowsEmptyPickersAndNoCameraTheAlert)
{
    const QString d1 = dir.filePath("1.json"), d2 = dir.filePath("2.json"), d3 = dir.filePath("3.json");
    // No helper has written into the library, so its folder does not exist. Each picker is opened
    // and cancelled, then Take Video runs with the default camera device.
    const auto run = testsupport::runTavik(home, QString(
        "tap Choose from Library\n"
        "sheet Movie Album\n"
        "dump %1\n"
        "pick cancel\n"
        "tap Choose from Library\n"
        "sheet Photo Album\n"
        "dump %2\n"
        "pick cancel\n"
        "tap Take Video\n"
        "dump %3\n"
        "alert OK\n"
        "quit\n").arg(d1, d2, d3), settings());
    ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    // Both pickers must have finished loading and must show no albums.
    for (const QString& path : { d1, d2 }) {
        const QJsonObject picker = readDump(path)["picker"].toObject();
        EXPECT_FALSE(picker["loading"].toBool());
        EXPECT_TRUE(picker["albums"].toArray().isEmpty());
    }
    const QJsonObject noCamera = readDump(d3);
    // The camera failure leaves the main screen on its own and opens one alert with a single OK.
    EXPECT_EQ(noCamera["screens"].toArray().size(), 1);
    EXPECT_EQ(noCamera["alerts"].toArray(),
        QJsonArray({ QJsonObject { { "title", "Alert" }, { "message", "Camera Not Detected" }, { "buttons", QJsonArray { "OK" } } } }));

    // A second run names a sheet button that does not exist. The program must exit with 1 and list
    // the buttons the sheet does have.
    const auto wrong = testsupport::runTavik(home, "tap Choose from Library\nsheet Photos\n", settings());
    EXPECT_EQ(wrong.exitCode, 1);
    EXPECT_TRUE(wrong.standardError.contains("the action sheet has no button Photos (it has: Movie Album, Photo Album, Cancel)"))
        << wrong.standardError.toStdString();
}

TEST_F(IntakeE2E, UnderJapaneseThePickersSpeakJapanese)
{
    const QString photos = dir.filePath("photos.json"), movies = dir.filePath("movies.json");
    QProcessEnvironment env = settings();
    // Inserted after settings() so it replaces the en value. The script names the sheet buttons by
    // their Japanese titles, so a missing translation would make the sheet step fail, as in the
    // previous test.
    env.insert("LANGUAGE", "ja");
    const auto run = testsupport::runTavik(home, QString(
        "tap mSourceAlbumButton\n"
        "sheet 写真から選ぶ\n"
        "dump %1\n"
        "pick cancel\n"
        "tap mSourceAlbumButton\n"
        "sheet 動画から選ぶ\n"
        "dump %2\n"
        "pick cancel\n"
        "quit\n").arg(photos, movies), env);
    ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    const QJsonObject photoPicker = readDump(photos);
    // The photo picker's title control is titleLabel and the movie picker's is navigationTitle;
    // both have a cancelButton.
    EXPECT_EQ(findDumpedControl(photoPicker, "titleLabel")["text"].toString(), "アルバムを選択");
    EXPECT_EQ(findDumpedControl(photoPicker, "cancelButton")["text"].toString(), "キャンセル");
    const QJsonObject moviePicker = readDump(movies);
    EXPECT_EQ(findDumpedControl(moviePicker, "navigationTitle")["text"].toString(), "アルバム");
    EXPECT_EQ(findDumpedControl(moviePicker, "cancelButton")["text"].toString(), "キャンセル");
}

}
