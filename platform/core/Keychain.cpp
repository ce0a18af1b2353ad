/*
 * Keeps secrets keyed by service and account in the desktop Secret Service through libsecret's
 * synchronous password calls, or in a process-wide map when the service does not answer. The first
 * call of any public method probes once; the cached answer then decides, for the rest of the run,
 * which store every call uses. One mutex guards the probe, the cached answer and the map, so the
 * methods may be called from any thread. Failures reported by libsecret are logged with the
 * account and the message shortened by logExcerpt.
 */
#include "platform/core/Keychain.h"

#include "platform/core/Log.h"

#include <QMutex>
#include <map>
#include <memory>
#include <utility>

// GLib's headers use "signals" as a field name, which Qt defines as a keyword.
#pragma push_macro("signals")
#undef signals
#include <libsecret/secret.h>
#pragma pop_macro("signals")

namespace platform {
namespace {

const SecretSchema* schema()
{
    // Two string attributes, "service" and "account"; the entry with a null name ends the
    // attribute list, and the trailing zeros fill the reserved fields. Store, lookup and clear all
    // go through this one schema, so they match the same items.
    static const SecretSchema value = {
        "org.tavik.Secret", SECRET_SCHEMA_NONE,
        {
            { "service", SECRET_SCHEMA_ATTRIBUTE_STRING },
            { "account", SECRET_SCHEMA_ATTRIBUTE_STRING },
            { nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING },
        },
        0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    };
    return &value;
}

// Owns a GError so that it is freed on every return path.
struct ErrorFree {
    void operator()(GError* error) const { g_error_free(error); }
};
using ErrorPtr = std::unique_ptr<GError, ErrorFree>;

struct PasswordFree {
    void operator()(gchar* password) const { secret_password_free(password); }
};

// libsecret can report failure with no GError set (a FALSE store result with raw still null); the
// log line then reads "unknown error".
QString messageOf(const ErrorPtr& error)
{
    return error ? QString::fromUtf8(error->message) : QStringLiteral("unknown error");
}

QMutex mutex;
// Unset until the first probe; once set, it never changes for the rest of the run.
std::optional<bool> secretServiceAnswers;
// The fallback store when the probe failed: it replaces an earlier secret for the same (service,
// account) pair and is lost at exit.
std::map<std::pair<QString, QString>, QString> memory;

// Asks the Secret Service once per run, with a lookup that finds nothing.
bool useSecretService()
{
    // The probe looks up service "tavik-probe" with an empty account. Whether it finds anything
    // does not matter; only an error counts, and any password found is freed at once.
    if (!secretServiceAnswers) {
        GError* raw = nullptr;
        std::unique_ptr<gchar, PasswordFree> found(secret_password_lookup_sync(
            schema(), nullptr, &raw, "service", "tavik-probe", "account", "", nullptr));
        const ErrorPtr error(raw);
        // The answer is cached even when it is a failure, so a Secret Service that starts later in
        // the run is not used.
        secretServiceAnswers = !error;
        if (error)
            logLine(QStringLiteral("Keychain: no Secret Service answers (%1); secrets are kept in memory for this run only.")
                        .arg(logExcerpt(messageOf(error))));
    }
    return *secretServiceAnswers;
}

}

bool Keychain::store(const QString& service, const QString& account, const QString& secret)
{
    QMutexLocker lock(&mutex);
    if (!useSecretService()) {
        memory.insert_or_assign(std::pair(service, account), secret);
        return true;
    }
    const QByteArray serviceUtf8 = service.toUtf8(), accountUtf8 = account.toUtf8();
    // A readable label stored with the item, for example "Tavik: mail (alice)".
    const QByteArray label = QStringLiteral("Tavik: %1 (%2)").arg(service, account).toUtf8();
    QByteArray secretUtf8 = secret.toUtf8();
    GError* raw = nullptr;
    const gboolean stored = secret_password_store_sync(schema(), SECRET_COLLECTION_DEFAULT, label.constData(),
                                                       secretUtf8.constData(), nullptr, &raw,
                                                       "service", serviceUtf8.constData(),
                                                       "account", accountUtf8.constData(), nullptr);
    // Wipes the UTF-8 copy of the secret once libsecret has been given it; the QString argument
    // itself is left as it is.
    secretUtf8.fill('\0');
    const ErrorPtr error(raw);
    // Either a FALSE result or a set error counts as failure.
    if (!stored || error) {
        logLine(QStringLiteral("Keychain: cannot store the secret of %1 for %2: %3").arg(service, logExcerpt(account), logExcerpt(messageOf(error))));
        return false;
    }
    return true;
}

std::optional<QString> Keychain::read(const QString& service, const QString& account)
{
    QMutexLocker lock(&mutex);
    if (!useSecretService()) {
        const auto found = memory.find(std::pair(service, account));
        return found == memory.end() ? std::nullopt : std::optional(found->second);
    }
    GError* raw = nullptr;
    const std::unique_ptr<gchar, PasswordFree> found(secret_password_lookup_sync(
        schema(), nullptr, &raw, "service", service.toUtf8().constData(), "account", account.toUtf8().constData(), nullptr));
    const ErrorPtr error(raw);
    // An error and a missing item both give nothing, but only an error is logged; a null result
    // without an error means no secret is stored.
    if (error) {
        logLine(QStringLiteral("Keychain: cannot read the secret of %1 for %2: %3").arg(service, logExcerpt(account), logExcerpt(messageOf(error))));
        return std::nullopt;
    }
    if (!found)
        return std::nullopt;
    return QString::fromUtf8(found.get());
}

bool Keychain::remove(const QString& service, const QString& account)
{
    QMutexLocker lock(&mutex);
    if (!useSecretService()) {
        // Erasing a pair that is not there changes nothing and still answers true, since no secret
        // is stored afterwards.
        memory.erase(std::pair(service, account));
        return true;
    }
    GError* raw = nullptr;
    // The boolean result (whether anything was removed) is ignored: finding nothing to clear is
    // success, and only an error counts as failure.
    secret_password_clear_sync(schema(), nullptr, &raw, "service", service.toUtf8().constData(),
                               "account", account.toUtf8().constData(), nullptr);
    const ErrorPtr error(raw);
    if (error) {
        logLine(QStringLiteral("Keychain: cannot delete the secret of %1 for %2: %3").arg(service, logExcerpt(account), logExcerpt(messageOf(error))));
        return false;
    }
    return true;
}

bool Keychain::usesSecretService()
{
    // Runs the probe when no other call has done so yet.
    QMutexLocker lock(&mutex);
    return useSecretService();
}

}
