/*
 * Starts a private Xvfb server, learns its display number from its standard output, and runs
 * xdotool against it with DISPLAY set to that number. The server is asked to terminate when the
 * object goes, and killed if it lingers.
 */
#include "tests/support/XvfbDisplay.h"

#include "tests/support/ChildProcess.h"

namespace testsupport {

XvfbDisplay::XvfbDisplay()
{
    endWithTheTest(mServer);
    // -displayfd picks a free display number and writes it on the given descriptor, here stdout.
    mServer.start(QStringLiteral("Xvfb"), { QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                             QStringLiteral("0"), QStringLiteral("640x800x24"), QStringLiteral("-nolisten"),
                                             QStringLiteral("tcp") });
    if (!mServer.waitForStarted(10000))
        return;
    // Waits until a whole line is there, or until no more output comes within 30 seconds.
    while (!mServer.canReadLine() && mServer.waitForReadyRead(30000)) { }
    const QByteArray number = mServer.readLine().trimmed();
    // An empty read leaves the display empty, which isRunning() reports as not running.
    if (!number.isEmpty())
        mDisplay = QStringLiteral(":") + QString::fromLatin1(number);
}

XvfbDisplay::~XvfbDisplay()
{
    if (mServer.state() != QProcess::NotRunning) {
        mServer.terminate();
        if (!mServer.waitForFinished(10000)) {
            mServer.kill();
            mServer.waitForFinished(10000);
        }
    }
}

bool XvfbDisplay::xdotool(const QStringList& arguments, QByteArray* output) const
{
    QProcess tool;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), mDisplay);
    tool.setProcessEnvironment(environment);
    tool.start(QStringLiteral("xdotool"), arguments);
    if (!tool.waitForFinished(60000)) {
        tool.kill();
        tool.waitForFinished();
        return false;
    }
    // Output is captured only when the tool finished in time.
    if (output)
        *output = tool.readAllStandardOutput();
    return tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
}

}
