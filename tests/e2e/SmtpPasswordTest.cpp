#include "platform/core/Keychain.h"
#include "tests/support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

const QString kPassword = QStringLiteral("pa55 wörd;$(true)");

struct Result {
    int exitCode = -1;
    QByteArray standardError;
};

// `tavik --set-smtp-password` with `input` on standard input and the given settings.
Result setPassword(const testsupport::TempHome& home, const QByteArray& settings, const QByteArray& input)
{
    QFile file(home.root() + "/settings.json");
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(settings);
    file.close();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TAVIK_HOME", home.root());
    env.insert("TAVIK_SETTINGS", file.fileName());
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(TAVIK_BINARY), { "--set-smtp-password" });
    process.write(input);
    process.closeWriteChannel();
    EXPECT_TRUE(process.waitForFinished(60000));
    return { process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, process.readAllStandardError() };
}

QByteArray everyLog(const testsupport::TempHome& home)
{
    QFile log(home.root() + "/Library/Logs/tavik.log");
    return log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray();
}

TEST(SmtpPasswordSecretService, StoresThePasswordForTheAccountUser)
{
    testsupport::TempHome home;
    const Result result = setPassword(home, R"({"smtpUser": "alice"})", kPassword.toUtf8() + "\n");
    ASSERT_EQ(result.exitCode, 0) << result.standardError.toStdString();
    EXPECT_EQ(platform::Keychain::read("tavik-smtp", "alice"), kPassword);
    EXPECT_FALSE(result.standardError.contains(kPassword.toUtf8()));
    EXPECT_FALSE(everyLog(home).contains(kPassword.toUtf8()));
    ASSERT_TRUE(platform::Keychain::remove("tavik-smtp", "alice"));
}

TEST(SmtpPasswordWithoutService, RefusesWhatCouldNotBeKept)
{
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/tavik-test-bus");
    testsupport::TempHome home;
    struct Case {
        QByteArray settings;
        QByteArray input;
        const char* expected;
    };
    const Case cases[] = {
        { R"({"smtpUser": "alice"})", kPassword.toUtf8() + "\n", "no Secret Service" },
        { R"({"smtpUser": ""})", kPassword.toUtf8() + "\n", "no smtpUser" },
    };
    for (const Case& c : cases) {
        const Result result = setPassword(home, c.settings, c.input);
        EXPECT_EQ(result.exitCode, 1) << c.expected;
        EXPECT_TRUE(result.standardError.contains(c.expected)) << result.standardError.toStdString();
        EXPECT_FALSE(result.standardError.contains(kPassword.toUtf8()));
    }
    EXPECT_FALSE(everyLog(home).contains(kPassword.toUtf8()));
}

}
