/*
 * Writes a shell script that appends each address it is given to a list file, then polls that file
 * until enough lines appear.
 */
#include "tests/support/UrlOpenerRecorder.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

namespace testsupport {

UrlOpenerRecorder::UrlOpenerRecorder(const QString& folder)
    : mProgram(folder + QStringLiteral("/url-opener.sh"))
    , mList(folder + QStringLiteral("/opened.txt"))
{
    QFile script(mProgram);
    if (script.open(QIODevice::WriteOnly))
        script.write(QStringLiteral("#!/bin/sh\necho \"$1\" >> '%1'\n").arg(mList).toUtf8());
    script.close();
    script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

QStringList UrlOpenerRecorder::waitForOpened(int count) const
{
    QDeadlineTimer deadline(30000);
    QStringList opened;
    for (;;) {
        QFile file(mList);
        // A list not yet created reads as no addresses; empty lines are skipped.
        opened = file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)
                                                : QStringList();
        if (opened.size() >= count || deadline.hasExpired())
            return opened;
        // Each round lets queued events run for up to 20 ms and then sleeps 20 ms more, until the
        // 30-second deadline.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(20);
    }
}

}
