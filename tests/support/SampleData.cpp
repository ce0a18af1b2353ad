/*
 * Writes files for tests, failing the test on any error, and builds data that starts like a GIF.
 */
#include "tests/support/SampleData.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace testsupport {

void writeFile(const QString& path, const QByteArray& data)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path())) << path.toStdString();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(file.write(data), data.size());
}

QByteArray sampleGifBytes()
{
    QByteArray bytes = "GIF89a";
    // Byte i is i*31 mod 256, so neighbouring bytes differ; for example, i = 9 gives 279 mod 256 =
    // 23.
    for (int i = 0; i < 4000; ++i)
        bytes += char(i * 31 % 256);
    return bytes;
}

}
