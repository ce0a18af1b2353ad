/*
 * Checks the file helpers: both write functions must replace a file whole or leave it untouched,
 * copy must refuse an existing target, and reads and sizes of a missing file give empty optionals.
 */
#include "platform/core/Files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

TEST(Files, WritesReplaceWholeOrLeaveTheOldFile)
{
    using Write = std::function<bool(const QString&, const QByteArray&)>;
    // Each writer runs the same steps in its own fresh temporary folder.
    const Write writers[] = { [](const QString& path, const QByteArray& data) { return platform::files::writeAtomically(path, data); },
        [](const QString& path, const QByteArray& data) { return platform::files::writeReplacing(path, data); } };
    for (const Write& write : writers) {
        QTemporaryDir dir;
        const QString path = dir.path() + "/a.bin";
        ASSERT_TRUE(write(path, "first"));
        ASSERT_TRUE(write(path, "second"));
        EXPECT_EQ(platform::files::readAll(path).value(), "second");
        // "second" is 6 bytes, so the size matches the last write alone.
        EXPECT_EQ(platform::files::size(path).value(), 6);

        if (geteuid() != 0) {  // root writes through a read-only folder
            // Without write permission on the folder the write must fail and the old content
            // survive; the mode is restored so the folder can be removed.
            chmod(dir.path().toLocal8Bit().constData(), 0555);
            EXPECT_FALSE(write(path, "third"));
            chmod(dir.path().toLocal8Bit().constData(), 0755);
            EXPECT_EQ(platform::files::readAll(path).value(), "second");
        }

        // A folder in the way: nothing is written over it and no working file stays behind.
        const QString folder = dir.path() + "/folder";
        ASSERT_TRUE(QDir().mkpath(folder + "/inside"));
        EXPECT_FALSE(write(folder, "data"));
        EXPECT_TRUE(QFileInfo(folder).isDir());
        // Only a.bin is left, so no working file remains beside the target.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList { "a.bin" });
    }
}

TEST(Files, CopyNeverOverwrites)
{
    QTemporaryDir dir;
    const QString a = dir.path() + "/a", b = dir.path() + "/b";
    ASSERT_TRUE(platform::files::writeAtomically(a, "A"));
    ASSERT_TRUE(platform::files::writeAtomically(b, "B"));
    // b already exists, so copy refuses and b keeps "B".
    EXPECT_FALSE(platform::files::copy(a, b));
    EXPECT_EQ(platform::files::readAll(b).value(), "B");
    EXPECT_FALSE(platform::files::readAll(dir.path() + "/missing").has_value());
    EXPECT_FALSE(platform::files::size(dir.path() + "/missing").has_value());
}

}
