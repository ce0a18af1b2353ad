#pragma once

#include <QHash>
#include <QString>
#include <optional>
#include <variant>

// Small typed values (string, boolean, 32-bit integer, 32-bit float) under string keys in the
// application's preferences. Every write is flushed at once; values written in this run are
// answered from the shared instance's cache. A key read before anything was stored under it is
// stored with its type's default. Main thread only.
//
// The typed operations are class-level; called on an instance (pref->getInt(key)) they are the
// same class-level operations, so an instance's own dictionary plays no part in them.
class UserPref {
public:
    // The cached form of a value: the string itself, or a number made from the boolean, integer
    // or float.
    using CachedValue = std::variant<QString, bool, qint32, float>;

    UserPref() = default;
    ~UserPref();
    UserPref(const UserPref&) = delete;
    UserPref& operator=(const UserPref&) = delete;

    // The shared instance, created by the first call and kept until the process ends.
    static UserPref* sharedCache();

    static QString getString(const QString& key);
    // No value removes the key from the preferences and from the cache.
    static void setString(const QString& key, const std::optional<QString>& val);
    static bool getBoolean(const QString& key);
    static void setBoolean(const QString& key, bool val);
    static qint32 getInt(const QString& key);
    static void setInt(const QString& key, qint32 val);
    static float getFloat(const QString& key);
    static void setFloat(const QString& key, float val);

    // Empties this instance's cache; the preferences are untouched.
    void clearCache();
    void setUserPrefDict(QHash<QString, CachedValue> dict) { userPrefDict = std::move(dict); }

    QHash<QString, CachedValue> userPrefDict;
};
