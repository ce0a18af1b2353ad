#pragma once

#include <QByteArray>
#include <QString>

namespace testsupport {

// Writes `data` to `path`, making the folders on the way; fails the test when it cannot.
void writeFile(const QString& path, const QByteArray& data);
// Bytes that start like a GIF and are long enough to show truncation or corruption.
QByteArray sampleGifBytes();

}
