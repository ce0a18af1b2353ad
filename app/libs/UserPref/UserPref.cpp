/*
 * Reads and writes typed preferences through the platform store, with the shared instance's
 * dictionary in front of it. Each setter writes and flushes the store, then records the value in
 * that dictionary. Each getter answers from the dictionary first, converting to the requested
 * type, then from the store. A key found in neither place is written with its type's default.
 * Values read from the store are returned without being cached.
 */
#include "UserPref.h"

#include "platform/core/Preferences.h"

#include <cmath>
#include <limits>
#include <memory>

using platform::PreferenceValue;
using platform::Preferences;

namespace {

// Created by the first sharedCache() call and destroyed with the process's other statics.
std::unique_ptr<UserPref> userPrefCache;

void store(const QString& key, const std::optional<PreferenceValue>& value)
{
    Preferences& preferences = Preferences::application();
    preferences.setValue(key, value);
    // A failed write is logged by the store; the cache below still answers this run.
    preferences.synchronize();
}

const UserPref::CachedValue* cached(const QString& key)
{
    // Looks only in the shared instance's dictionary; the pointer stays valid until that
    // dictionary next changes.
    const auto& dict = UserPref::sharedCache()->userPrefDict;
    const auto found = dict.constFind(key);
    return found == dict.constEnd() ? nullptr : &found.value();
}

// A cached number's integer value, as a C conversion would give it (saturated instead of
// undefined when out of range).
qint32 intValue(const UserPref::CachedValue& value)
{
    if (const auto* b = std::get_if<bool>(&value))
        return *b ? 1 : 0;
    if (const auto* i = std::get_if<qint32>(&value))
        return *i;
    if (const auto* f = std::get_if<float>(&value)) {
        if (std::isnan(*f))
            return 0;
        // float(INT32_MAX) rounds up to 2147483648.0f, so the >= test below also catches that
        // exact value, which the cast could not hold. In range, truncation gives 3.9f -> 3 and
        // -3.9f -> -3.
        if (*f <= float(std::numeric_limits<qint32>::min()))
            return std::numeric_limits<qint32>::min();
        if (*f >= float(std::numeric_limits<qint32>::max()))
            return std::numeric_limits<qint32>::max();
        return qint32(*f);
    }
    // A cached string counts as 0.
    return 0;
}

float floatValue(const UserPref::CachedValue& value)
{
    if (const auto* f = std::get_if<float>(&value))
        return *f;
    // true becomes 1.0f and 7 becomes 7.0f; a string becomes 0.0f.
    return float(intValue(value));
}

}

UserPref::~UserPref()
{
    userPrefDict.clear();
}

UserPref* UserPref::sharedCache()
{
    if (!userPrefCache)
        userPrefCache = std::make_unique<UserPref>();
    return userPrefCache.get();
}

void UserPref::clearCache()
{
    userPrefDict.clear();
}

QString UserPref::getString(const QString& key)
{
    if (const CachedValue* value = cached(key)) {
        const auto* s = std::get_if<QString>(value);
        // A cached number under this key reads as an empty string.
        return s ? *s : QString();
    }
    const std::optional<PreferenceValue> stored = Preferences::application().value(key);
    if (!stored) {
        // When the key is absent from the store, the empty string is stored and cached, so later
        // reads come from the cache.
        setString(key, QString());
        return QString();
    }
    return stored->string();
}

void UserPref::setString(const QString& key, const std::optional<QString>& val)
{
    store(key, val ? std::optional(PreferenceValue(*val)) : std::nullopt);
    if (val)
        sharedCache()->userPrefDict.insert(key, *val);
    else
        sharedCache()->userPrefDict.remove(key);
}

bool UserPref::getBoolean(const QString& key)
{
    if (const CachedValue* value = cached(key)) {
        // This is checked before intValue, which would truncate 0.5f to 0; here any nonzero float,
        // even 0.5f, is true.
        if (const auto* f = std::get_if<float>(value))
            return *f != 0.0f;
        return intValue(*value) != 0;
    }
    const std::optional<PreferenceValue> stored = Preferences::application().value(key);
    if (!stored) {
        setBoolean(key, false);
        return false;
    }
    // A stored value of another kind reads as false.
    return stored->kind() == PreferenceValue::Kind::Boolean && stored->boolean();
}

void UserPref::setBoolean(const QString& key, bool val)
{
    store(key, PreferenceValue(val));
    sharedCache()->userPrefDict.insert(key, val);
}

qint32 UserPref::getInt(const QString& key)
{
    if (const CachedValue* value = cached(key))
        return intValue(*value);
    const std::optional<PreferenceValue> stored = Preferences::application().value(key);
    if (!stored) {
        setInt(key, 0);
        return 0;
    }
    const auto converted = stored->toInt32();
    // A stored value that does not convert exactly reads as 0 and is not written back.
    return converted.exact ? converted.value : 0;
}

void UserPref::setInt(const QString& key, qint32 val)
{
    store(key, PreferenceValue(val));
    sharedCache()->userPrefDict.insert(key, val);
}

float UserPref::getFloat(const QString& key)
{
    if (const CachedValue* value = cached(key))
        return floatValue(*value);
    const std::optional<PreferenceValue> stored = Preferences::application().value(key);
    if (!stored) {
        setFloat(key, 0.0f);
        return 0.0f;
    }
    const auto converted = stored->toFloat();
    return converted.exact ? converted.value : 0.0f;
}

void UserPref::setFloat(const QString& key, float val)
{
    store(key, PreferenceValue(val));
    sharedCache()->userPrefDict.insert(key, val);
}
