#include "tests/support/OpenedAddress.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <gtest/gtest.h>

namespace testsupport {

OpenedAddress::OpenedAddress()
    : mProgram(mScratch.filePath(QStringLiteral("opener.sh")))
    , mList(mScratch.filePath(QStringLiteral("opened.txt")))
{
    QFile script(mProgram);
    EXPECT_TRUE(script.open(QIODevice::WriteOnly));
    // One short append per address, so a line the test reads is whole once its newline is there.
    script.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$1\" >> '%1'\n").arg(mList).toUtf8());
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("TAVIK_URL_OPENER", mProgram.toUtf8());
}

OpenedAddress::~OpenedAddress()
{
    qunsetenv("TAVIK_URL_OPENER");
}

QStringList OpenedAddress::noted() const
{
    QFile file(mList);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    lines.removeLast(); // after the last newline: empty, or a line still being written
    return lines;
}

QStringList OpenedAddress::waitForOpened(int count) const
{
    const QDeadlineTimer deadline(30000);
    QStringList opened = noted();
    while (opened.size() < count && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        opened = noted();
    }
    return opened;
}

QString OpenedAddress::wait() const
{
    const QStringList opened = waitForOpened(1);
    return opened.isEmpty() ? QString() : opened.first();
}

}
