/*
 * Runs the program with bad command lines, and with a settings path that is a FIFO, and checks
 * exit codes and standard error. The first test starts each process itself with QProcess, using
 * the offscreen platform and a temporary TAVIK_HOME. The second uses runTavik with a short dump
 * script.
 */
#include "tests/support/TavikProcess.h"
#include "tests/support/TempHome.h"

#include <QFile>
#include <QJsonArray>
#include <QProcess>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// One bad command line: its arguments, the expected exit code, and a phrase standard error must
// contain.
struct CommandCase {
    const char* name;
    QStringList arguments;
    int exitCode;
    const char* saying;
};

// Early exits leave cleanly and say what is wrong with the command line.
TEST(CommandLine, EarlyExitsEndCleanlyAndSayWhatIsMissing)
{
    testsupport::TempHome home;
    const CommandCase cases[] = {
        { "unreadable script", { "--script", "/no/such/file" }, 1, "cannot read /no/such/file" },
        { "script without a file", { "--script" }, 2, "--script needs a FILE" },
        { "password with an extra word", { "--set-smtp-password", "hunter2" }, 2, "--set-smtp-password takes nothing after it" },
        { "unknown word", { "--frobnicate" }, 2, "unknown argument --frobnicate" },
    };
    for (const CommandCase& c : cases) {
        SCOPED_TRACE(c.name);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("TAVIK_HOME", home.root());
        QProcess process;
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(TAVIK_BINARY), c.arguments);
        // Closing standard input at once means a program that reads it sees end of file instead of
        // waiting until the timeout.
        process.closeWriteChannel();
        ASSERT_TRUE(process.waitForFinished(60000));
        const QByteArray error = process.readAllStandardError();
        // Each case must end in a normal exit rather than a crash, whatever its exit code.
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << error.constData();
        EXPECT_EQ(process.exitCode(), c.exitCode);
        EXPECT_TRUE(error.contains(c.saying)) << error.constData();
        // Exit-code-2 cases other than the unknown word must name their own problem, not fall back
        // to the generic unknown-argument message.
        if (c.exitCode == 2 && std::string_view(c.name) != "unknown word") {
            EXPECT_FALSE(error.contains("unknown argument")) << error.constData();
        }
    }
}

// A settings file that is a FIFO (or anything else but a file) is passed over with a log line,
// instead of holding the start up until somebody writes into it.
TEST(StartUp, SettingsFileThatIsNoFileIsSkipped)
{
    testsupport::TempHome home;
    const QString fifo = home.root() + "/settings-fifo";
    // mkfifo creates a named pipe, and opening it for reading blocks until a writer appears.
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QProcessEnvironment env;
    env.insert("TAVIK_SETTINGS", fifo);
    const QString dump = home.root() + "/main.json";
    const testsupport::TavikRun run = testsupport::runTavik(home.root(), QString("dump %1\nquit\n").arg(dump), env, 60);
    ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    // A non-empty screen list shows that start-up went on without reading the settings.
    EXPECT_FALSE(testsupport::readDump(dump)["screens"].toArray().isEmpty());
    EXPECT_TRUE(run.standardError.contains("Settings file " + fifo.toUtf8() + " is not a regular file; it is not read."))
        << run.standardError.toStdString();
}

}
