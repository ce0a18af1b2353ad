#include "tests/support/LoopbackServer.h"

#include "tests/support/TempHome.h"

namespace testsupport {

LoopbackServer::LoopbackServer(const QStringList& arguments, const QString& script)
{
    mProcess.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    mProcess.start(QStringLiteral("/usr/bin/python3"),
                   QStringList{sourceDir() + QStringLiteral("/tests/support/") + script} + arguments);
    if (!mProcess.waitForStarted(10000))
        return;
    while (!mProcess.canReadLine() && mProcess.waitForReadyRead(10000)) { }
    // A missing or non-numeric line gives port 0, which isRunning() reports as not running.
    mPort = mProcess.readLine().trimmed().toInt();
}

LoopbackServer::~LoopbackServer()
{
    if (mProcess.state() != QProcess::NotRunning) {
        mProcess.kill();
        mProcess.waitForFinished(10000);
    }
}

QUrl LoopbackServer::url(const QString& pathAndQuery, const QString& scheme) const
{
    return QUrl(QStringLiteral("%1://127.0.0.1:%2%3").arg(scheme).arg(mPort).arg(pathAndQuery));
}

}
