#include "IntakeFixture.h"

#include "FrameStore.h"
#include "platform/core/Files.h"
#include "platform/media/DateFormatter.h"

#include <QDateTime>
#include <QDir>
#include <QRegularExpression>
#include <QTimeZone>

namespace {

class Saving : public IntakeTest {
protected:
    void writeGif(const QByteArray& bytes)
    {
        ASSERT_TRUE(platform::files::writeAtomically(home.documents() + "/Tavik.gif", bytes));
    }

    QStringList archiveFolders() const
    {
        static const QRegularExpression dated("^\\d{4}-\\d{2}-\\d{2}_(0[1-9]|1[0-2])-\\d{2}-\\d{2}$");
        return QDir(home.documents()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).filter(dated);
    }
};

TEST(FolderName, TwelveHourClockWithoutMarker)
{
    platform::DateFormatter formatter;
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
    platform::files::remove(FrameStore::framePath(41));
    const QByteArray gif("GIF89a first");
    writeGif(gif);
    BKViewController& c = show();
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
    ASSERT_EQ(albumFiles(), QStringList({ "IMG_0001.GIF" }));
    EXPECT_EQ(platform::files::readAll(library + "/Saved Photos/IMG_0001.GIF"), gif);
    EXPECT_TRUE(logText().contains("Saving Time: "));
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
        EXPECT_EQ(platform::files::readAll(home.documents() + "/" + folders[0] + "/Tavik.gif"), QByteArray("GIF89a one"));
        ASSERT_EQ(albumFiles(), QStringList({ "IMG_0001.GIF", "IMG_0002.GIF" }));
        const QByteArray first = *platform::files::readAll(library + "/Saved Photos/IMG_0001.GIF");
        const QByteArray second = *platform::files::readAll(library + "/Saved Photos/IMG_0002.GIF");
        EXPECT_EQ(QSet<QByteArray>({ first, second }), QSet<QByteArray>({ "GIF89a one", "GIF89a two" }));
        return;
    }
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
    EXPECT_TRUE(albumFiles().isEmpty());
    EXPECT_TRUE(logText().contains("Saving Time: "));
}

}
