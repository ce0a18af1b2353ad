#include "tests/support/TavikProcess.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Runs the words after it with the folders $1 and $2 on small file systems of their own (in a
// private mount namespace, gone with the program), $1 holding what $3 holds, each left with 16 KB
// free: a write of more starts and then meets the full disk.
const char* kFullDisks = R"(set -e
docs=$1 library=$2 stage=$3
shift 3
for d in "$docs" "$library"; do mount -t tmpfs -o size=2m tavik-full "$d"; done
cp -a "$stage"/. "$docs"/
for d in "$docs" "$library"; do
  dd if=/dev/zero of="$d/.filler" bs=64k 2>/dev/null || true
  truncate -s -16K "$d/.filler"
done
exec "$@")";

bool userNamespacesWork()
{
    QProcess probe;
    probe.start("unshare", { "-rm", "true" });
    return probe.waitForFinished(30000) && probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0;
}

QStringList alertMessages(const QJsonObject& dump, const QString& title)
{
    QStringList messages;
    for (const QJsonValue& alert : dump["alerts"].toArray()) {
        if (alert["title"].toString() == title)
            messages << alert["message"].toString();
    }
    return messages;
}

// On a full disk the GIF and the album file are not written, and the user reads the system's
// own reason.
TEST(FullDiskE2E, TheGifAndTheAlbumFileSayTheDiskIsFull)
{
    if (!userNamespacesWork())
        GTEST_SKIP() << "unshare -rm cannot make a private mount namespace here";
    QTemporaryDir dir;
    const QString home = dir.filePath("home"), library = dir.filePath("library"), stage = dir.filePath("stage");
    for (const QString& folder : { home + "/Documents", library, stage })
        ASSERT_TRUE(QDir().mkpath(folder));
    // Noise: a GIF far larger than the room left.
    QImage noise(320, 320, QImage::Format_RGB32);
    for (int i = 0; i < 2; ++i) {
        for (int y = 0; y < noise.height(); ++y) {
            for (int x = 0; x < noise.width(); ++x)
                noise.setPixel(x, y, QRandomGenerator::global()->generate() | 0xff000000u);
        }
        ASSERT_TRUE(noise.save(QString("%1/thumb_%2.jpg").arg(stage).arg(i), "JPEG", 90));
    }
    QFile earlier(stage + "/Tavik.gif");
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("GIF89a" + QByteArray(64 * 1024, 'g'));
    earlier.close();
    QFile settings(dir.filePath("settings.json"));
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write(QString(R"({"photoLibraryPath": "%1", "awardSwitchURL": ""})").arg(library).toUtf8());
    settings.close();
    QProcessEnvironment env;
    env.insert("TAVIK_SETTINGS", settings.fileName());
    env.insert("LANGUAGE", "en");

    const QString made = dir.filePath("made.json"), saved = dir.filePath("saved.json");
    const auto run = testsupport::runTavikUnder({ "unshare", "-rm", "sh", "-c", kFullDisks, "sh", home + "/Documents", library, stage },
        home, QString("tap mEffectsButton\nslide mSlider 28\ntap mShareButton\nwait\ndump %1\nalert OK\ntap mSaveAlbumButton\nwait\ndump %2\nquit\n").arg(made, saved), env);
    ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();

    const QStringList notWritten = alertMessages(testsupport::readDump(made), "GIF Not Written");
    ASSERT_EQ(notWritten.size(), 1);
    EXPECT_TRUE(notWritten[0].startsWith("The new GIF could not be written: No space left on device\n")) << notWritten[0].toStdString();
    const QStringList notSaved = alertMessages(testsupport::readDump(saved), "Not Saved");
    ASSERT_EQ(notSaved.size(), 1);
    const QString album = notSaved[0].mid(notSaved[0].indexOf("The GIF could not be saved to the photo album: "));
    EXPECT_TRUE(album.endsWith(": No space left on device")) << notSaved[0].toStdString();
    EXPECT_FALSE(notSaved[0].contains("Unknown error")) << notSaved[0].toStdString();
}

}
