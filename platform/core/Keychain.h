#pragma once

#include <QString>
#include <optional>

namespace platform {

// Secrets (service + account -> secret) in the desktop's Secret Service. When no Secret Service
// answers at first use, secrets are kept in memory for this run only (one log line says so);
// they never go to a file in clear. Callable from any thread.
class Keychain {
public:
    static bool store(const QString& service, const QString& account, const QString& secret);
    // The secret, or nothing when none is stored (or it cannot be read).
    static std::optional<QString> read(const QString& service, const QString& account);
    // True when no secret is stored any more.
    static bool remove(const QString& service, const QString& account);
    // Whether the secrets live in the Secret Service (false: in memory for this run).
    static bool usesSecretService();
};

}
