/*
 * Runs the built program with --set-smtp-password, feeding the password on standard input, and
 * checks the Secret Service keychain afterwards. setPassword writes the settings into a temporary
 * home and points TAVIK_HOME and TAVIK_SETTINGS at it. everyLog reads the program's log, so each
 * test can check that the password never appears there or on standard error. One test needs a
 * working session bus with a Secret Service, and the other points the bus at a path that does not
 * exist.
 */
#include "platform/core/Keychain.h"
#include "tests/support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

// Mixes a space, a non-ASCII letter and shell syntax, all of which the keychain must hand back
// unchanged; its UTF-8 form is what the error and log checks search for.
const QString kPassword = QStringLiteral("pa55 wörd;$(true)");

struct Result {
    // Stays -1 when the process did not exit normally, so a crash never passes as exit code 0 or
    // 1.
    int exitCode = -1;
    QByteArray standardError;
};

// `tavik --set-smtp-password` with `input` on standard input and the given settings.
Result setPassword(const testsupport::TempHome& home, const QByteArray& settings, const QByteArray& input)
{
    QFile file(home.root() + "/settings.json");
    // EXPECT rather than ASSERT, because a fatal assertion can only be used in a function
    // returning void.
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
    // Closing the write channel gives the program end of file after the input, so it does not wait
    // for more.
    process.closeWriteChannel();
    EXPECT_TRUE(process.waitForFinished(60000));
    return { process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, process.readAllStandardError() };
}

QByteArray everyLog(const testsupport::TempHome& home)
{
    QFile log(home.root() + "/Library/Logs/tavik.log");
    // Returns empty when there is no log file, so the contains checks pass when nothing was logged
    // at all.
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

    // What cannot be kept as typed is refused, and the stored password stays.
    const std::pair<QByteArray, const char*> refused[] = {
        { QByteArray("ab\0cdef\n", 8), "holds a NUL byte" },
        { "pass\xffword\n", "is not UTF-8 text" },
        { "pass\xe3\x81\n", "is not UTF-8 text" },
        { QByteArray(10 << 20, 'a') + "\n", "is longer than 1024 bytes" },
    };
    for (const auto& [input, saying] : refused) {
        SCOPED_TRACE(saying);
        const Result refusal = setPassword(home, R"({"smtpUser": "alice"})", input);
        EXPECT_EQ(refusal.exitCode, 1);
        EXPECT_TRUE(refusal.standardError.contains(saying)) << refusal.standardError.toStdString();
        EXPECT_EQ(platform::Keychain::read("tavik-smtp", "alice"), kPassword);
    }
    // The longest that is taken, with the line end a Windows terminal sends, and a mark that a
    // decoder might drop.
    const QString longest = "\uFEFF" + QString(1021, 'p');
    ASSERT_EQ(setPassword(home, R"({"smtpUser": "alice"})", longest.toUtf8() + "\r\n").exitCode, 0);
    EXPECT_EQ(platform::Keychain::read("tavik-smtp", "alice"), longest);
    // Removes the entry, so the keyring is not left holding the test password.
    ASSERT_TRUE(platform::Keychain::remove("tavik-smtp", "alice"));
}

TEST(SmtpPasswordWithoutService, RefusesWhatCouldNotBeKept)
{
    // Points the session bus at a socket that does not exist; the variable stays set for the rest
    // of this test process, and every child started from systemEnvironment inherits it.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/tavik-test-bus");
    testsupport::TempHome home;
    struct Case {
        QByteArray settings;
        QByteArray input;
        const char* expected;
    };
    // With a user but no bus, the program must report no Secret Service; with an empty smtpUser,
    // it must report that instead.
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
