/*
 * Checks UserPref's shared cache against the preferences file it writes, with a fresh temporary
 * home per test. The fixture clears the shared cache. Its `stored` member opens the same file, so
 * a test can write values behind UserPref's back and read what UserPref flushed. The tests show
 * that reads fetch from the file without caching, except that a missing key is stored and cached.
 * Writes flush at once and are then answered from the cache until clearCache. Typed getters return
 * false or zero for values stored in another form.
 */
#include "UserPref.h"

#include "platform/core/Preferences.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

using platform::PreferenceValue;
using platform::Preferences;

namespace {

// A fresh home and an empty cache: the start of a new run. `stored` is another writer of the
// same preferences file (an earlier run, or another program).
class UserPrefTest : public ::testing::Test {
protected:
    // The cache is shared across tests, so each test starts it empty.
    UserPrefTest() { UserPref::sharedCache()->clearCache(); }

    void storeElsewhere(const QString& key, const std::optional<PreferenceValue>& value)
    {
        stored.setValue(key, value);
        // Synchronizing puts the value in the file before UserPref reads it.
        ASSERT_TRUE(stored.synchronize());
    }
    bool cached(const QString& key) { return UserPref::sharedCache()->userPrefDict.contains(key); }

    testsupport::TempHome home;
    Preferences stored { Preferences::applicationFilePath() };
};

TEST_F(UserPrefTest, FirstReadOfCountStoresAndCachesZero)
{
    // With nothing stored, this read writes an Integer 0 to both file and cache.
    EXPECT_EQ(UserPref::getInt("COUNT"), 0);
    const std::optional<PreferenceValue> value = stored.value("COUNT");
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(value->kind(), PreferenceValue::Kind::Integer);
    EXPECT_EQ(value->toInt32().value, 0);
    EXPECT_EQ(UserPref::sharedCache()->userPrefDict.value("COUNT"), UserPref::CachedValue(qint32(0)));
}

TEST_F(UserPrefTest, ValueOfAnEarlierRunIsReadFromTheFileAtEveryRead)
{
    storeElsewhere("COUNT", PreferenceValue(qint32(5)));
    EXPECT_EQ(UserPref::getInt("COUNT"), 5);
    storeElsewhere("COUNT", PreferenceValue(qint32(6)));
    EXPECT_EQ(UserPref::getInt("COUNT"), 6);
    // Reading an existing value does not fill the cache, which is why the second outside write is
    // seen.
    EXPECT_FALSE(cached("COUNT"));
}

TEST_F(UserPrefTest, WrittenValueIsAnsweredFromTheCacheUntilClearCache)
{
    UserPref::setInt("COUNT", 3);
    EXPECT_EQ(stored.value("COUNT")->toInt32().value, 3);  // flushed at once
    storeElsewhere("COUNT", PreferenceValue(qint32(9)));
    // The cached 3 wins over the 9 in the file until the cache is cleared.
    EXPECT_EQ(UserPref::getInt("COUNT"), 3);
    UserPref::sharedCache()->clearCache();
    EXPECT_EQ(UserPref::getInt("COUNT"), 9);
}

TEST_F(UserPrefTest, BooleanIsYesOnlyForAStoredBooleanTrue)
{
    // Only a stored boolean true reads as true; integer 1, float 1 and the string YES all read
    // false.
    const std::pair<PreferenceValue, bool> cases[] = {
        { PreferenceValue(true), true },
        { PreferenceValue(false), false },
        { PreferenceValue(qint32(1)), false },
        { PreferenceValue(1.0f), false },
        { PreferenceValue(QStringLiteral("YES")), false },
    };
    for (const auto& [value, expected] : cases) {
        storeElsewhere("flag", value);
        EXPECT_EQ(UserPref::getBoolean("flag"), expected) << int(value.kind());
    }
}

TEST_F(UserPrefTest, NumbersWithoutAnExactFormReadZero)
{
    // A real 2.5 has no integer form and reads 0 as an int. 0.1 read as a float gives 0, while 2.5
    // and the integer 7 convert.
    storeElsewhere("half", PreferenceValue::fromReal(2.5));
    storeElsewhere("tenth", PreferenceValue::fromReal(0.1));
    storeElsewhere("seven", PreferenceValue(qint32(7)));
    EXPECT_EQ(UserPref::getInt("half"), 0);
    EXPECT_EQ(UserPref::getFloat("half"), 2.5f);
    EXPECT_EQ(UserPref::getFloat("tenth"), 0.0f);
    EXPECT_EQ(UserPref::getFloat("seven"), 7.0f);
}

TEST_F(UserPrefTest, ValuesWrittenByTheStoreReadBackUnchangedInALaterRun)
{
    UserPref::setFloat("f", 0.1f);
    UserPref::setInt("i", -5);
    UserPref::setBoolean("b", true);
    UserPref::setString("s", QStringLiteral("パラパラ"));
    // Clearing the cache forces these reads to the file, as in a later run.
    UserPref::sharedCache()->clearCache();
    EXPECT_EQ(UserPref::getFloat("f"), 0.1f);
    EXPECT_EQ(UserPref::getInt("i"), -5);
    EXPECT_TRUE(UserPref::getBoolean("b"));
    EXPECT_EQ(UserPref::getString("s"), QStringLiteral("パラパラ"));
    EXPECT_FALSE(cached("f") || cached("i") || cached("b") || cached("s"));

    // Called on an instance, the operations are the class-level ones and use the shared cache.
    UserPref other;
    // The instance call writes into the shared cache, leaving the instance's own dictionary empty.
    other.setInt("i", 8);
    EXPECT_TRUE(other.userPrefDict.isEmpty());
    EXPECT_TRUE(cached("i"));
}

TEST_F(UserPrefTest, SetStringWithNoValueRemovesTheKeyAndTheNextReadStoresEmpty)
{
    UserPref::setString("name", QStringLiteral("x"));
    // Passing no value deletes the key from both file and cache.
    UserPref::setString("name", std::nullopt);
    EXPECT_FALSE(stored.value("name").has_value());
    EXPECT_FALSE(cached("name"));

    // Reading the missing key stores and caches an empty string, as the first COUNT read does with
    // zero.
    EXPECT_EQ(UserPref::getString("name"), QString());
    EXPECT_EQ(stored.value("name"), PreferenceValue(QString()));
    EXPECT_TRUE(cached("name"));
}

}
