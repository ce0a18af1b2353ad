/*
 * Runs smtp_sink.py as a local SMTP server, passing it a folder, optional credentials and an
 * answer mode, and reads its port from the first line it prints. Received mail is saved as
 * numbered JSON files in that folder, which messages() collects. parse() runs the same script in
 * its parse mode on one file.
 */
#include "tests/support/SmtpSink.h"

#include "tests/support/ChildProcess.h"
#include "tests/support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {

QString script()
{
    return testsupport::sourceDir() + "/tests/support/smtp_sink.py";
}

}

SmtpSink::SmtpSink(const QString& user, const QString& password, Answer answer)
{
    mProcess.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    testsupport::endWithTheTest(mProcess);
    QStringList arguments { script(), "serve", mFolder.path() };
    if (!user.isEmpty())
        arguments << user << password;
    if (answer == Answer::NothingAfterTheMail)
        arguments << "--silent-after-data";
    mProcess.start("/usr/bin/python3", arguments);
    if (!mProcess.waitForStarted(10000) || !mProcess.waitForReadyRead(30000)) {
        ADD_FAILURE() << "smtp_sink.py did not start";
        return;
    }
    // A line that is not a number gives port 0, which the expectation below flags.
    mPort = quint16(mProcess.readLine().trimmed().toUInt());
    EXPECT_NE(mPort, 0);
}

SmtpSink::~SmtpSink()
{
    // Closes the server's input first; only a server still running after ten seconds is killed.
    mProcess.closeWriteChannel();
    if (!mProcess.waitForFinished(10000)) {
        mProcess.kill();
        mProcess.waitForFinished(10000);
    }
}

QList<QJsonObject> SmtpSink::messages() const
{
    QList<QJsonObject> found;
    // Reads 1.json, 2.json and so on, stopping at the first number that has no file.
    for (int n = 1;; ++n) {
        QFile file(mFolder.path() + QStringLiteral("/%1.json").arg(n));
        if (!file.open(QIODevice::ReadOnly))
            return found;
        found.append(QJsonDocument::fromJson(file.readAll()).object());
    }
}

QJsonObject SmtpSink::parse(const QString& path)
{
    QProcess parser;
    parser.start("/usr/bin/python3", { script(), "parse", path });
    EXPECT_TRUE(parser.waitForFinished(30000));
    EXPECT_EQ(parser.exitCode(), 0) << parser.readAllStandardError().toStdString();
    return QJsonDocument::fromJson(parser.readAllStandardOutput()).object();
}
