/*
 * Tests project saving: the archive folder named after the save time on a twelve-hour clock, the
 * GIF and frames copied into it, the GIF added to the photo album, and the alerts raised when a
 * copy fails. Each test writes frames and, when needed, a GIF, triggers a save, and runs until
 * idle before reading the folders, the album and the alerts. takeAlerts both records and answers
 * the open alerts, so a second call sees only newer ones.
 */
#include "IntakeFixture.h"

#include "FrameStore.h"
#include "platform/core/Files.h"
#include "WriteLimit.h"
#include "platform/media/DateFormatter.h"
#include "platform/ui/AlertView.h"
#include "tests/support/SampleData.h"

#include <QDateTime>
#include <QDir>
#include <QRegularExpression>
#include <QTimeZone>

namespace {

class Saving : public IntakeTest {
protected:
    void writeGif(const QByteArray& bytes)
    {
        // Replaces the whole file, so Tavik.gif holds exactly bytes afterwards.
        ASSERT_TRUE(platform::files::writeAtomically(home.documents() + "/Tavik.gif", bytes));
    }

    // The titles and messages of the open alerts, which are then answered.
    QStringList takeAlerts()
    {
        QStringList texts;
        for (platform::AlertView* alert : platform::AlertView::visibleAlerts()) {
            texts << alert->title() + "|" + alert->message();
            alert->clickButtonAtIndex(0);
        }
        return texts;
    }

    QStringList archiveFolders() const
    {
        // The hour group allows only 01 to 12, matching twelve-hour folder names; any other folder
        // in documents is ignored.
        static const QRegularExpression dated("^\\d{4}-\\d{2}-\\d{2}_(0[1-9]|1[0-2])-\\d{2}-\\d{2}$");
        return QDir(home.documents()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).filter(dated);
    }
};

TEST(FolderName, TwelveHourClockWithoutMarker)
{
    platform::DateFormatter formatter;
    // hh is the twelve-hour hour with no AM/PM marker. So 15:04:09 and 03:04:09 give the same
    // name, and 00:30 shows as 12.
    formatter.setDateFormat("yyyy-MM-dd_hh-mm-ss");
    const QDate day(2012, 3, 5);
    EXPECT_EQ(formatter.stringFromDate(QDateTime(day, QTime(15, 4, 9))), "2012-03-05_03-04-09");
    EXPECT_EQ(formatter.stringFromDate(QDateTime(day, QTime(3, 4, 9))), "2012-03-05_03-04-09");
    EXPECT_EQ(formatter.stringFromDate(QDateTime(day, QTime(0, 30, 0))), "2012-03-05_12-30-00");
    EXPECT_EQ(formatter.stringFromDate(QDateTime(day, QTime(12, 0, 1))), "2012-03-05_12-00-01");
}

TEST_F(Saving, ArchiveFolderAndAlbumGetTheGifAndTheFramesInARow)
{
    useSettings();
    writeFrameRange(0, 44);
    // With frame 41 missing, the archive still gets exactly thumb_0 to thumb_39; frames from 40 on
    // are not copied.
    platform::files::remove(FrameStore::framePath(41));
    const QByteArray gif("GIF89a first");
    writeGif(gif);
    BKViewController& c = show();
    // Step 2 must be unchanged after the save.
    c.bindStep(2);

    const QDateTime before = QDateTime::currentDateTime();
    c.saveClicked(nullptr);
    runUntilIdle();
    const QDateTime after = QDateTime::currentDateTime();
    EXPECT_EQ(c.step(), 2);

    const QStringList folders = archiveFolders();
    ASSERT_EQ(folders.size(), 1);
    platform::DateFormatter formatter;
    formatter.setDateFormat("yyyy-MM-dd_hh-mm-ss");
    // The save may cross a second boundary, so a name from either time taken around it is
    // accepted.
    EXPECT_TRUE(folders[0] == formatter.stringFromDate(before) || folders[0] == formatter.stringFromDate(after)) << folders[0].toStdString();
    const QDir folder(home.documents() + "/" + folders[0]);
    QStringList expected { "Tavik.gif" };
    for (int i = 0; i < 40; ++i)
        expected << QString("thumb_%1.jpg").arg(i);
    QStringList present = folder.entryList(QDir::Files);
    present.sort();
    expected.sort();
    EXPECT_EQ(present, expected);
    EXPECT_EQ(platform::files::readAll(folder.filePath("thumb_7.jpg")), frameBytes(7));
    EXPECT_EQ(platform::files::readAll(folder.filePath("Tavik.gif")), gif);
    // The album's first entry is named IMG_0001.GIF and holds the GIF bytes unchanged.
    ASSERT_EQ(albumFiles(), QStringList({ "IMG_0001.GIF" }));
    EXPECT_EQ(platform::files::readAll(library + "/Saved Photos/IMG_0001.GIF"), gif);
    EXPECT_TRUE(logText().contains("Saving Time: "));
    EXPECT_TRUE(takeAlerts().isEmpty());
}

TEST_F(Saving, AFailedAlbumOrArchiveCopyIsToldToTheUser)
{
    writeFrameRange(0, 2);
    // Over 256 KiB, so the GIF cannot fit within the 64 KiB margin used below.
    const QByteArray gif = "GIF89a" + QByteArray(256 * 1024, 'g');
    writeGif(gif);
    BKViewController& c = show();

    // A library below a plain file cannot be written, not even by root.
    testsupport::writeFile(home.root() + "/plain", "x");
    home.setSettings(QString(R"({"photoLibraryPath": "%1/plain/Pictures"})").arg(home.root()).toUtf8());
    c.saveClicked(nullptr);
    runUntilIdle();
    QStringList alerts = takeAlerts();
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_TRUE(alerts[0].startsWith("Not Saved|The GIF could not be saved to the photo album: ")) << alerts[0].toStdString();
    // Only the album copy failed; the archive copy worked, so the alert does not mention the
    // archive.
    EXPECT_FALSE(alerts[0].contains("archive"));
    EXPECT_TRUE(logText().contains("Saving Time: "));

    // A full disk: the archive's GIF copy and the album file both fail; one alert says both.
    useSettings();
    for (const QString& old : archiveFolders())
        QDir(home.documents() + "/" + old).removeRecursively();
    {
        const auto logSize = platform::files::size(home.root() + "/Library/Logs/tavik.log").value_or(0);
        // The limit sits 64 KiB above the log's size: the small frames fit, but the GIF copies for
        // the archive and the album do not.
        const frametest::WriteLimit limit(rlim_t(logSize + 64 * 1024));
        c.saveClicked(nullptr);
        runUntilIdle();
    }
    alerts = takeAlerts();
    ASSERT_EQ(alerts.size(), 1);
    // Both failures share one alert, the archive first and then the album.
    EXPECT_TRUE(alerts[0].startsWith("Not Saved|The copy in the archive folder failed: ")) << alerts[0].toStdString();
    EXPECT_TRUE(alerts[0].contains("/Tavik.gif: "));
    EXPECT_TRUE(alerts[0].contains("The GIF could not be saved to the photo album: "));
    EXPECT_TRUE(albumFiles().isEmpty());
}

TEST_F(Saving, TwiceInOneSecondKeepsTheFolderAndAddsTwoAlbumEntries)
{
    useSettings();
    writeFrameRange(0, 1);
    BKViewController& c = show();
    // Retried when the two saves happen to fall on both sides of a second.
    for (int attempt = 0; attempt < 5; ++attempt) {
        for (const QString& old : archiveFolders())
            QDir(home.documents() + "/" + old).removeRecursively();
        QDir(library + "/Saved Photos").removeRecursively();
        writeGif("GIF89a one");
        const QDateTime before = QDateTime::currentDateTime();
        c.saveProject();
        writeGif("GIF89a two");
        c.saveProject();
        runUntilIdle();
        if (before.toSecsSinceEpoch() != QDateTime::currentDateTime().toSecsSinceEpoch())
            continue;
        const QStringList folders = archiveFolders();
        ASSERT_EQ(folders.size(), 1);
        // A second save in the same second reuses the folder and keeps the first GIF in it.
        EXPECT_EQ(platform::files::readAll(home.documents() + "/" + folders[0] + "/Tavik.gif"), QByteArray("GIF89a one"));
        ASSERT_EQ(albumFiles(), QStringList({ "IMG_0001.GIF", "IMG_0002.GIF" }));
        // The second save finding its files in the folder is no failure.
        EXPECT_TRUE(takeAlerts().isEmpty());
        const QByteArray first = *platform::files::readAll(library + "/Saved Photos/IMG_0001.GIF");
        const QByteArray second = *platform::files::readAll(library + "/Saved Photos/IMG_0002.GIF");
        // Compared as a set, so which album entry holds which GIF is not checked.
        EXPECT_EQ(QSet<QByteArray>({ first, second }), QSet<QByteArray>({ "GIF89a one", "GIF89a two" }));
        return;
    }
    // Reached only when every attempt crossed a second.
    FAIL() << "no two saves fell in one second";
}

TEST_F(Saving, WithoutAGifTheFramesAreStillArchived)
{
    useSettings();
    writeFrameRange(0, 2);
    BKViewController& c = show();
    c.saveClicked(nullptr);
    runUntilIdle();
    const QStringList folders = archiveFolders();
    ASSERT_EQ(folders.size(), 1);
    EXPECT_EQ(QDir(home.documents() + "/" + folders[0]).entryList(QDir::Files).size(), 3);
    // With no GIF there is no album entry.
    EXPECT_TRUE(albumFiles().isEmpty());
    EXPECT_TRUE(logText().contains("Saving Time: "));
    // Nothing to save is no failure.
    EXPECT_TRUE(takeAlerts().isEmpty());
}

}
