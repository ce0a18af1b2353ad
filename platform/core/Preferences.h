#pragma once

#include "platform/core/PreferenceValue.h"

#include <QMutex>
#include <QString>
#include <map>
#include <optional>

namespace platform {

// A per-application typed key-value store kept in a property-list file. Writes wait in memory
// until synchronize() merges them into the file's current content and replaces the file
// atomically; reads always see the file as it is now (another writer may change it at any time),
// with this handle's unsynchronised writes on top. A file that cannot be parsed, or that lies
// beyond the limits of PlistLimits.h (nested too deep, too many objects), is renamed to
// "<name>.damaged" (never overwritten) with one log line, and the store starts empty.
// Thread-safe.
class Preferences {
public:
    // A store in the given file.
    explicit Preferences(QString filePath);
    Preferences(const Preferences&) = delete;
    Preferences& operator=(const Preferences&) = delete;

    // The application's own store, AppHome::preferencesPath() + "/tavik.plist"; the path follows
    // TAVIK_HOME at each call.
    static Preferences& application();
    static QString applicationFilePath();

    // The value under key, or nothing when the key is missing. Entries of kinds this store does
    // not write (dates, data, arrays, dictionaries) read as missing but are kept in the file.
    std::optional<PreferenceValue> value(const QString& key);
    // Writes value under key; nothing removes the key.
    void setValue(const QString& key, const std::optional<PreferenceValue>& value);
    // Writes the pending changes to storage. On failure logs one line, keeps them pending and
    // returns false.
    bool synchronize();

private:
    QString filePath() const;

    QString mFilePath;  // empty for the application's store
    std::map<QString, std::optional<PreferenceValue>> mPending;
    QMutex mMutex;
};

}
