#include "platform/core/Files.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

TEST(Files, AtomicWriteReplacesWholeOrLeavesOldFile)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/a.bin";
    ASSERT_TRUE(platform::files::writeAtomically(path, "first"));
    ASSERT_TRUE(platform::files::writeAtomically(path, "second"));
    EXPECT_EQ(platform::files::readAll(path).value(), "second");
    EXPECT_EQ(platform::files::size(path).value(), 6);

    if (geteuid() != 0) {  // root writes through a read-only folder
        chmod(dir.path().toLocal8Bit().constData(), 0555);
        EXPECT_FALSE(platform::files::writeAtomically(path, "third"));
        chmod(dir.path().toLocal8Bit().constData(), 0755);
        EXPECT_EQ(platform::files::readAll(path).value(), "second");
    }
}

TEST(Files, CopyNeverOverwrites)
{
    QTemporaryDir dir;
    const QString a = dir.path() + "/a", b = dir.path() + "/b";
    ASSERT_TRUE(platform::files::writeAtomically(a, "A"));
    ASSERT_TRUE(platform::files::writeAtomically(b, "B"));
    EXPECT_FALSE(platform::files::copy(a, b));
    EXPECT_EQ(platform::files::readAll(b).value(), "B");
    EXPECT_FALSE(platform::files::readAll(dir.path() + "/missing").has_value());
    EXPECT_FALSE(platform::files::size(dir.path() + "/missing").has_value());
}

}
