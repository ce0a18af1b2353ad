/*
 * Tests saving into the "Saved Photos" album under the configured photo library. Writes hold
 * PendingWork while in flight and report a file URL or an error through a completion that runs on
 * the main thread. Files are named IMG_ plus the number after the highest one already there, with
 * an extension matching the data. Existing files are never overwritten, and a file appears only
 * once written whole. The helpers record each completion into a Written and pump the event loop
 * until all are done.
 */
#include "platform/core/PendingWork.h"
#include "platform/media/PhotoLibrary.h"
#include "platform/media/AlbumFileWriter.h"
#include "platform/media/AssetsLibrary.h"
#include "tests/support/TempHome.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QFileInfo>
#include <QThread>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Filled in by the completion; done is what waitFor watches.
struct Written {
    bool done = false;
    bool onMainThread = false;
    QUrl url;
    QString error;
};

platform::AssetsLibrary::Completion recordInto(Written* written)
{
    // The lambda keeps a raw pointer, so the Written must outlive the write; each test waits
    // before its locals go away.
    return [written](const QUrl& url, const QString& error) {
        written->done = true;
        written->onMainThread = QThread::currentThread() == QCoreApplication::instance()->thread();
        written->url = url;
        written->error = error;
    };
}

void waitFor(const std::vector<Written*>& writes)
{
    // Completions arrive through the event loop, so it is pumped in 50 ms slices for up to 20
    // seconds.
    QDeadlineTimer deadline(20000);
    while (!deadline.hasExpired()
           && std::any_of(writes.begin(), writes.end(), [](const Written* w) { return !w->done; }))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    for (const Written* w : writes)
        ASSERT_TRUE(w->done);
}

// The count drops once the completion has run; the main-thread hand-off may release its own hold
// a moment after the completion ran.
bool pendingWorkDrains()
{
    QDeadlineTimer deadline(5000);
    while (platform::PendingWork::count() != 0 && !deadline.hasExpired())
        QThread::msleep(1);
    return platform::PendingWork::count() == 0;
}

QByteArray contents(const QUrl& url)
{
    QFile file(url.toLocalFile());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class AssetsLibraryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The space in the library folder's name must carry through to the album path and the
        // completion's URL.
        library = home.root() + "/Pictures of mine";
        home.setSettings(QStringLiteral(R"({"photoLibraryPath": "%1"})").arg(library).toUtf8());
    }
    testsupport::TempHome home;
    QString library;
};

TEST_F(AssetsLibraryTest, EachWriteAddsANewFileWithTheBytesUnchanged)
{
    // A GIF header followed by 300 filler bytes; it must come back byte for byte, not re-encoded.
    const QByteArray gif = QByteArray("GIF89a\x01\x00\x01\x00\x80\x00\x00", 13) + QByteArray(300, '\x7f');
    Written first, second, jpeg;
    platform::AssetsLibrary().writeImageDataToSavedPhotosAlbum(gif, recordInto(&first));
    platform::AssetsLibrary().writeImageDataToSavedPhotosAlbum(gif, recordInto(&second));
    // This is checked before waiting, because both writes hold PendingWork until their completions
    // run.
    EXPECT_GT(platform::PendingWork::count(), 0);
    waitFor({ &first, &second });
    EXPECT_TRUE(pendingWorkDrains());

    for (const Written* w : { &first, &second }) {
        EXPECT_TRUE(w->onMainThread);
        EXPECT_TRUE(w->error.isEmpty()) << w->error.toStdString();
        ASSERT_TRUE(w->url.isLocalFile());
        EXPECT_EQ(QFileInfo(w->url.toLocalFile()).path(), library + "/Saved Photos");
        EXPECT_EQ(contents(w->url), gif);
    }
    EXPECT_NE(first.url, second.url);
    // Identical data still gets two files, numbered from 0001 with four digits.
    EXPECT_EQ(QDir(library + "/Saved Photos").entryList(QDir::Files), (QStringList { "IMG_0001.GIF", "IMG_0002.GIF" }));

    // Data starting with a JPEG signature gets the JPG extension and the next number, 0003.
    platform::AssetsLibrary().writeImageDataToSavedPhotosAlbum("\xFF\xD8\xFF\xE0 jpeg", recordInto(&jpeg));
    waitFor({ &jpeg });
    EXPECT_EQ(jpeg.url.fileName(), "IMG_0003.JPG");
}

TEST_F(AssetsLibraryTest, MovieIsCopiedUnderTheNextFreeNumber)
{
    ASSERT_TRUE(QDir().mkpath(library + "/Saved Photos"));
    // The album holds an empty IMG_0041.PNG. Numbering continues after the highest number whatever
    // its extension, so the movie becomes 0042.
    QFile existing(library + "/Saved Photos/IMG_0041.PNG");
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.close();
    const QString moviePath = home.root() + "/clip.mp4";
    QFile movie(moviePath);
    ASSERT_TRUE(movie.open(QIODevice::WriteOnly));
    const QByteArray movieBytes(3 << 20, 'm');  // more than one copy chunk
    movie.write(movieBytes);
    movie.close();

    Written written;
    platform::AssetsLibrary().writeVideoAtPathToSavedPhotosAlbum(QUrl::fromLocalFile(moviePath), recordInto(&written));
    waitFor({ &written });
    EXPECT_TRUE(written.error.isEmpty()) << written.error.toStdString();
    EXPECT_EQ(written.url.fileName(), "IMG_0042.MP4");
    EXPECT_EQ(contents(written.url), movieBytes);
}

// Numbers go on past the 32-bit range; after the very last one the save fails and says so, and
// neither leaves anything but the files that were there.
TEST_F(AssetsLibraryTest, NumbersNeverWrapAround)
{
    const QString album = library + "/Saved Photos";
    struct Case {
        const char* existing;
        const char* next; // nothing: the save fails
    };
    // 2147483647 is the largest int32, so the next number must not wrap to a negative one.
    // 9223372036854775807 is the largest int64, after which no number is left.
    const Case cases[] = {
        { "IMG_2147483647.GIF", "IMG_2147483648.GIF" },
        { "IMG_9223372036854775807.GIF", nullptr },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.existing);
        QDir(album).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(album));
        QFile existing(album + "/" + c.existing);
        ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
        existing.write("there before");
        existing.close();

        // Called directly, writeNewAlbumFile runs on this thread and returns its outcome instead
        // of calling a completion. The lambda writes the body and says whether all of it went out.
        const platform::AlbumFileOutcome outcome
            = platform::writeNewAlbumFile("GIF", [](QIODevice& file) { return file.write("GIF89a") == 6; });
        QStringList expected { c.existing };
        if (c.next) {
            EXPECT_TRUE(outcome.error.isEmpty()) << outcome.error.toStdString();
            EXPECT_EQ(outcome.url.fileName(), c.next);
            expected << c.next;
        } else {
            EXPECT_TRUE(outcome.url.isEmpty());
            EXPECT_TRUE(outcome.error.startsWith("No free file name is left in the album")) << outcome.error.toStdString();
        }
        // Hidden files are listed too, so no temporary file may be left after a success or a
        // failure.
        EXPECT_EQ(QDir(album).entryList(QDir::Files | QDir::Hidden, QDir::Name), expected);
        EXPECT_EQ(contents(QUrl::fromLocalFile(existing.fileName())), "there before");
    }
}

TEST_F(AssetsLibraryTest, FailuresReachTheCompletionAsErrors)
{
    Written notImage, missingMovie, unwritable;
    // Empty data is not an image, and the movie path names no file.
    platform::AssetsLibrary().writeImageDataToSavedPhotosAlbum(QByteArray(), recordInto(&notImage));
    platform::AssetsLibrary().writeVideoAtPathToSavedPhotosAlbum(QUrl::fromLocalFile(home.root() + "/none.mp4"),
                                                                 recordInto(&missingMovie));
    waitFor({ &notImage, &missingMovie });

    // A library below a plain file cannot be made, not even by root.
    QFile plain(home.root() + "/plain");
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    home.setSettings(QStringLiteral(R"({"photoLibraryPath": "%1/plain/library"})").arg(home.root()).toUtf8());
    platform::AssetsLibrary().writeImageDataToSavedPhotosAlbum("GIF89a", recordInto(&unwritable));
    waitFor({ &unwritable });

    for (const Written* w : { &notImage, &missingMovie, &unwritable }) {
        EXPECT_TRUE(w->onMainThread);
        EXPECT_FALSE(w->error.isEmpty());
        EXPECT_TRUE(w->url.isEmpty());
    }
    EXPECT_TRUE(pendingWorkDrains());
}

// A writer killed in the middle of the album file (here by the file size limit's signal, as a
// full disk or a crash would stop it) leaves no album file behind.
TEST_F(AssetsLibraryTest, AWriterKilledMidWriteLeavesNoTornAlbumFile)
{
    // The writer is meant to die by signal, so it runs in a forked process and the test process
    // stays alive.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // With a 64 KiB file size limit, writing past it raises SIGXFSZ, whose default action ends
        // the process.
        rlimit limit { 64 * 1024, 64 * 1024 };
        setrlimit(RLIMIT_FSIZE, &limit);
        platform::writeNewAlbumFile("GIF", [](QIODevice& file) {
            const QByteArray chunk(16 * 1024, 'g');
            // 64 chunks of 16 KiB make 1 MiB. Flushing after each chunk pushes the bytes out
            // during the loop, so the fifth chunk crosses the limit.
            for (int i = 0; i < 64; ++i) {
                if (file.write(chunk) != chunk.size() || !static_cast<QFileDevice&>(file).flush())
                    return false;
            }
            return true;
        });
        // This line is reached only if the limit did not stop the writer; the parent's signal
        // check then fails.
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGXFSZ);
    // Only names starting with IMG_ count as album files.
    EXPECT_TRUE(QDir(library + "/Saved Photos").entryList({ "IMG_*" }, QDir::Files).isEmpty());

    // The next write takes the first number, whole.
    const QByteArray gif = "GIF89a" + QByteArray(100 * 1024, 'x');
    const platform::AlbumFileOutcome outcome
        = platform::writeNewAlbumFile("GIF", [&gif](QIODevice& file) { return file.write(gif) == gif.size(); });
    // The killed write took no number, so the first whole file is still 0001.
    EXPECT_EQ(outcome.url.fileName(), "IMG_0001.GIF");
    EXPECT_EQ(contents(outcome.url), gif);
    EXPECT_EQ(QDir(library + "/Saved Photos").entryList({ "IMG_*" }, QDir::Files), QStringList({ "IMG_0001.GIF" }));
}

TEST(PhotoLibrary, DefaultsToTheUsersPicturesFolder)
{
    testsupport::TempHome home;
    const QByteArray oldHome = qgetenv("HOME");
    // photoLibraryPath is resolved from HOME, which points at the temporary home here and is
    // restored at the end.
    qputenv("HOME", home.root().toUtf8());

    // With no Pictures folder configured, xdg-user-dir names the home folder itself.
    EXPECT_EQ(platform::photoLibraryPath(), home.root() + "/Pictures");

    ASSERT_TRUE(QDir().mkpath(home.root() + "/config"));
    QFile dirs(home.root() + "/config/user-dirs.dirs");
    ASSERT_TRUE(dirs.open(QIODevice::WriteOnly));
    dirs.write("XDG_PICTURES_DIR=\"$HOME/Bilder\"\n");
    dirs.close();
    // With the XDG_PICTURES_DIR entry, $HOME expands to the temporary home and the library follows
    // it to Bilder.
    EXPECT_EQ(platform::photoLibraryPath(), home.root() + "/Bilder");
    EXPECT_EQ(platform::savedPhotosAlbumPath(), home.root() + "/Bilder/Saved Photos");

    qputenv("HOME", oldHome);
}

}
