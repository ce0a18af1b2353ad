#include "tests/support/OpenedAddress.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <gtest/gtest.h>

namespace testsupport {

OpenedAddress::OpenedAddress()
    : mOpened(mScratch.filePath(QStringLiteral("opened.txt")))
{
    const QString opener = mScratch.filePath(QStringLiteral("opener.sh"));
    QFile script(opener);
    EXPECT_TRUE(script.open(QIODevice::WriteOnly));
    // Written aside and renamed, so the test never reads a half-written file.
    script.write(QStringLiteral("#!/bin/sh\nprintf '%s' \"$1\" > '%1.part' && mv '%1.part' '%1'\n").arg(mOpened).toUtf8());
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("TAVIK_URL_OPENER", opener.toUtf8());
}

OpenedAddress::~OpenedAddress()
{
    qunsetenv("TAVIK_URL_OPENER");
}

QString OpenedAddress::wait() const
{
    const QDeadlineTimer deadline(10000);
    while (!QFile::exists(mOpened) && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QFile result(mOpened);
    return result.open(QIODevice::ReadOnly) ? QString::fromUtf8(result.readAll()) : QString();
}

}
