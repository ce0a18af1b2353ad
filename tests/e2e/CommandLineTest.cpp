#include "tests/support/TempHome.h"

#include <QProcess>
#include <gtest/gtest.h>

namespace {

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
        process.closeWriteChannel();
        ASSERT_TRUE(process.waitForFinished(60000));
        const QByteArray error = process.readAllStandardError();
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << error.constData();
        EXPECT_EQ(process.exitCode(), c.exitCode);
        EXPECT_TRUE(error.contains(c.saying)) << error.constData();
        if (c.exitCode == 2 && std::string_view(c.name) != "unknown word") {
            EXPECT_FALSE(error.contains("unknown argument")) << error.constData();
        }
    }
}

}
