/*
 * Tests that Keychain stores, reads, overwrites and removes secrets per service and account, once
 * through a Secret Service on a private session bus and once with no service answering, when
 * secrets are kept in memory. Both runs share storeReadDelete, then search every file under the
 * temporary home to show the secret was never written there in clear.
 */
#include "platform/core/Keychain.h"
#include "tests/support/TempHome.h"

#include <QDirIterator>
#include <QFile>
#include <gtest/gtest.h>

using platform::Keychain;

namespace {

// Every file under the home, searched for a secret in clear.
bool homeHolds(const testsupport::TempHome& home, const QByteArray& secret)
{
    QDirIterator files(home.root(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        // A file that cannot be opened counts as not holding the secret.
        if (file.open(QIODevice::ReadOnly) && file.readAll().contains(secret))
            return true;
    }
    return false;
}

void storeReadDelete()
{
    const QString secret = QStringLiteral("pa$$ wörd");
    // Nothing may be left over, and the removals at the end keep the next run starting empty.
    EXPECT_FALSE(Keychain::read("tavik-test", "alice").has_value());
    ASSERT_TRUE(Keychain::store("tavik-test", "alice", secret));
    ASSERT_TRUE(Keychain::store("tavik-test", "bob", "other"));
    EXPECT_EQ(Keychain::read("tavik-test", "alice"), secret);
    ASSERT_TRUE(Keychain::store("tavik-test", "alice", "changed"));
    EXPECT_EQ(Keychain::read("tavik-test", "alice"), QStringLiteral("changed"));
    // The same account under another service name is a separate entry.
    EXPECT_FALSE(Keychain::read("other-service", "alice").has_value());

    EXPECT_TRUE(Keychain::remove("tavik-test", "alice"));
    EXPECT_FALSE(Keychain::read("tavik-test", "alice").has_value());
    EXPECT_EQ(Keychain::read("tavik-test", "bob"), QStringLiteral("other"));
    EXPECT_TRUE(Keychain::remove("tavik-test", "bob"));
}

// Run by ctest inside a private session bus with gnome-keyring (with_secret_service.sh).
TEST(KeychainSecretService, StoresReadsAndDeletes)
{
    testsupport::TempHome home;
    ASSERT_TRUE(Keychain::usesSecretService());
    storeReadDelete();
    EXPECT_FALSE(homeHolds(home, "pa$$"));
}

// Run by ctest in a process of its own, with a session bus address that nothing answers.
TEST(KeychainMemory, KeepsSecretsForTheRunWhenNoServiceAnswers)
{
    testsupport::TempHome home;
    // The address names a socket path that does not exist, so no service answers and the keychain
    // falls back to memory.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/tavik-test-bus");
    EXPECT_FALSE(Keychain::usesSecretService());
    storeReadDelete();
    QFile log(home.root() + "/Library/Logs/tavik.log");
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // The three stores in storeReadDelete give exactly one such line.
    EXPECT_EQ(log.readAll().count("kept in memory"), 1);
    EXPECT_FALSE(homeHolds(home, "pa$$"));
}

}
