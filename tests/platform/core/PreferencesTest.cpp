/*
 * Tests the property-list preferences store. Values of each kind survive a write and a fresh read.
 * Changes stay private to one handle until synchronize merges them with other writers' changes.
 * Files that are not regular, are damaged, or go past the nesting or object limits are moved aside
 * unread and treated as empty. Two generators build oversized XML and binary property lists to
 * reach those limits.
 */
#include "platform/core/Preferences.h"
#include "tests/support/SampleData.h"
#include "tests/support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <chrono>
#include <cmath>
#include <fcntl.h>
#include <future>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using platform::PreferenceValue;
using platform::Preferences;
using Kind = PreferenceValue::Kind;

namespace {

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(Preferences, KindsStayApartAcrossAReloadFromDisk)
{
    testsupport::TempHome home;
    Preferences& writer = Preferences::application();
    writer.setValue("string", PreferenceValue(QStringLiteral("二 2")));
    writer.setValue("true", PreferenceValue(true));
    writer.setValue("int", PreferenceValue(qint32(2)));
    // INT32_MIN is written as -2147483647 - 1 because the literal 2147483648 does not fit an int.
    writer.setValue("negative", PreferenceValue(qint32(-2147483647 - 1)));
    writer.setValue("float", PreferenceValue(2.0f));
    writer.setValue("tenth", PreferenceValue(0.1f));
    writer.setValue("negativeZero", PreferenceValue(-0.0f));
    ASSERT_TRUE(writer.synchronize());

    // A second handle on the same file shows the values came from disk and not from the writer's
    // pending changes.
    Preferences reader(Preferences::applicationFilePath());
    EXPECT_EQ(reader.value("string"), PreferenceValue(QStringLiteral("二 2")));
    EXPECT_EQ(reader.value("true"), PreferenceValue(true));
    EXPECT_EQ(reader.value("int")->kind(), Kind::Integer);
    EXPECT_EQ(reader.value("int")->toInt32().value, 2);
    EXPECT_EQ(reader.value("negative")->toInt32().value, -2147483647 - 1);
    EXPECT_EQ(reader.value("float")->kind(), Kind::Real);
    EXPECT_EQ(reader.value("float")->toFloat().value, 2.0f);
    const auto tenth = reader.value("tenth")->toFloat();
    // Stored as a float, 0.1f reads back exactly, unlike the double 0.1 in the conversions test
    // below.
    EXPECT_TRUE(tenth.exact);
    EXPECT_EQ(tenth.value, 0.1f);
    // -0.0f compares equal to 0.0f, so only the sign bit shows that the sign survived.
    EXPECT_TRUE(std::signbit(reader.value("negativeZero")->toFloat().value));
}

TEST(Preferences, TellsMissingFromPresentAndRemovesOnNone)
{
    testsupport::TempHome home;
    Preferences& mine = Preferences::application();
    Preferences other(Preferences::applicationFilePath());
    EXPECT_FALSE(mine.value("k").has_value());

    mine.setValue("k", PreferenceValue(QString()));
    EXPECT_EQ(mine.value("k"), PreferenceValue(QString()));  // pending writes are seen at once
    EXPECT_FALSE(other.value("k").has_value());               // ... but only by this handle
    ASSERT_TRUE(mine.synchronize());
    EXPECT_EQ(other.value("k"), PreferenceValue(QString()));

    // Another writer's change is seen, and synchronising merges instead of clobbering it.
    other.setValue("theirs", PreferenceValue(qint32(5)));
    ASSERT_TRUE(other.synchronize());
    EXPECT_EQ(mine.value("theirs")->toInt32().value, 5);
    // std::nullopt removes the key, and the synchronize carries the removal to the file while the
    // other writer's key stays.
    mine.setValue("k", std::nullopt);
    ASSERT_TRUE(mine.synchronize());
    EXPECT_FALSE(other.value("k").has_value());
    EXPECT_EQ(other.value("theirs")->toInt32().value, 5);
}

// A FIFO in the file's place is not opened, which would wait for a writer, but passed over as a
// missing file: the next write puts a file there.
TEST(Preferences, SomethingOtherThanAFileIsTakenForNoFile)
{
    testsupport::TempHome home;
    const QString path = Preferences::applicationFilePath();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    // Opening a FIFO that no one writes to for reading would block.
    ASSERT_EQ(mkfifo(QFile::encodeName(path).constData(), 0600), 0);

    Preferences& store = Preferences::application();
    // The read runs on another thread, so a blocking open shows up as a timeout instead of hanging
    // the test.
    auto read = std::async(std::launch::async, [&store] { return store.value("COUNT"); });
    if (read.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        // Blocked in the FIFO's open: a writer that comes and goes lets it go on.
        const int writer = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0)
            ::close(writer);
        FAIL() << "the read waited for a writer";
    }
    EXPECT_FALSE(read.get().has_value());
    EXPECT_TRUE(readFile(home.root() + "/Library/Logs/tavik.log")
                    .contains("Preferences file " + path.toUtf8() + " is not a regular file; it is not read."));

    store.setValue("COUNT", PreferenceValue(qint32(3)));
    ASSERT_TRUE(store.synchronize());
    EXPECT_TRUE(QFileInfo(path).isFile());
    EXPECT_EQ(Preferences(path).value("COUNT")->toInt32().value, 3);
}

TEST(Preferences, DamagedFileIsKeptAsideAndTreatedAsEmpty)
{
    testsupport::TempHome home;
    const QString path = Preferences::applicationFilePath();
    const QString log = home.root() + "/Library/Logs/tavik.log";
    Preferences& preferences = Preferences::application();

    testsupport::writeFile(path, "<plist><dict><key>k</key><integer>1");
    // The read finds the file damaged, moves it to path.damaged and answers as if the file were
    // empty.
    EXPECT_FALSE(preferences.value("k").has_value());
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_EQ(readFile(path + ".damaged"), "<plist><dict><key>k</key><integer>1");
    EXPECT_EQ(readFile(log).count("is damaged"), 1);

    // A later damaged file never replaces the first one kept aside.
    testsupport::writeFile(path, "<plist><array/></plist>");
    // The synchronize reads the file before merging and finds the array root damaged too. Since
    // .damaged is taken, the file is set aside as .damaged-2.
    preferences.setValue("k", PreferenceValue(qint32(3)));
    ASSERT_TRUE(preferences.synchronize());
    EXPECT_EQ(readFile(path + ".damaged"), "<plist><dict><key>k</key><integer>1");
    EXPECT_EQ(readFile(path + ".damaged-2"), "<plist><array/></plist>");
    EXPECT_EQ(Preferences(path).value("k")->toInt32().value, 3);
}

// A binary property list: a dictionary {"deep": chain} whose chain is `levels` arrays, each
// holding `refs` references to the next (the last empty). Two references a level make a small
// file that expands to 2^levels objects.
QByteArray nestedBinaryPlist(int levels, int refs)
{
    QByteArray objects;
    QList<quint32> offsets;
    // Object references are four bytes, most significant first, to match the reference size
    // written in the trailer.
    auto ref = [](QByteArray& into, quint32 value) {
        for (int shift = 24; shift >= 0; shift -= 8)
            into.append(char((value >> shift) & 0xFF));
    };
    const QByteArray header = "bplist00";
    // Object 0 is the root dictionary, with key object 1 and value object 2, which is the first
    // array.
    offsets << quint32(header.size());
    objects.append(char(0xD1));
    ref(objects, 1);
    ref(objects, 2);
    offsets << quint32(header.size() + objects.size());
    objects.append(char(0x54)).append("deep");
    // The array for each level is object 2 + level and refers to object 3 + level. For levels 3
    // and refs 1, the objects are the dictionary, "deep" and arrays 2, 3 and 4, linked 2→3→4.
    for (int level = 0; level < levels; ++level) {
        offsets << quint32(header.size() + objects.size());
        const int count = level + 1 < levels ? refs : 0;
        objects.append(char(0xA0 | count));
        for (int i = 0; i < count; ++i)
            ref(objects, quint32(3 + level));
    }
    QByteArray data = header + objects;
    const quint64 table = quint64(data.size());
    for (quint32 offset : offsets)
        ref(data, offset);
    // The trailer holds six unused bytes, offset size 4 and reference size 4. Then come the object
    // count, root object 0 and the offset table's position, each as an eight-byte big-endian
    // number.
    QByteArray trailer(6, '\0');
    trailer.append(char(4)).append(char(4));
    auto big = [&trailer](quint64 value) {
        for (int shift = 56; shift >= 0; shift -= 8)
            trailer.append(char((value >> shift) & 0xFF));
    };
    big(quint64(offsets.size()));
    big(0);
    big(table);
    return data + trailer;
}

QByteArray nestedXmlPlist(int levels)
{
    return "<plist><dict><key>k</key><integer>1</integer><key>deep</key>" + QByteArray("<array>").repeated(levels)
        + QByteArray("</array>").repeated(levels) + "</dict></plist>";
}

TEST(Preferences, FilesBeyondTheLimitsAreSetAsideWithoutBeingParsed)
{
    testsupport::TempHome home;
    const QString path = Preferences::applicationFilePath();
    const QString log = home.root() + "/Library/Logs/tavik.log";
    Preferences& preferences = Preferences::application();
    struct Case {
        const char* name;
        QByteArray file;
        const char* why;
    };
    // Each file must be moved aside unchanged, with its reason logged. The 2^60 case is under a
    // kilobyte. In the last case, nestedBinaryPlist(3, 1) has five objects, and 00 00 00 04 A0 is
    // the reference to object 4 followed by the empty last array; turning 4 into 9 points past the
    // five-entry offset table.
    const Case cases[] = {
        { "deep XML", nestedXmlPlist(200000), "nested deeper than 100 levels" },
        { "deep binary", nestedBinaryPlist(200000, 1), "nested deeper than 100 levels" },
        { "binary that expands to 2^60 objects", nestedBinaryPlist(60, 2), "more than 200000 objects" },
        { "binary whose reference points past its table", nestedBinaryPlist(3, 1).replace(QByteArray("\0\0\0\x04\xA0", 5), QByteArray("\0\0\0\x09\xA0", 5)), "broken reference" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing the previous case's copy makes each damaged file land at .damaged and not at
        // .damaged-2.
        QFile::remove(path + ".damaged");
        testsupport::writeFile(path, c.file);
        EXPECT_FALSE(preferences.value("k").has_value());
        EXPECT_FALSE(QFileInfo::exists(path));
        EXPECT_EQ(readFile(path + ".damaged"), c.file);
        EXPECT_TRUE(readFile(log).contains(c.why));
        // The store goes on with an empty file.
        preferences.setValue("COUNT", PreferenceValue(qint32(1)));
        ASSERT_TRUE(preferences.synchronize());
        EXPECT_EQ(preferences.value("COUNT")->toInt32().value, 1);
        QFile::remove(path);
    }

    // Nesting within the limits is kept and read.
    for (const QByteArray& file : { nestedXmlPlist(90), nestedBinaryPlist(90, 1) }) {
        testsupport::writeFile(path, file);
        // The array under deep reads as missing, yet at 90 levels the file stays in place instead
        // of being set aside.
        EXPECT_FALSE(preferences.value("deep").has_value());
        EXPECT_TRUE(QFileInfo::exists(path));
    }
    // The file is rewritten because the binary file from the loop has no key k.
    testsupport::writeFile(path, nestedXmlPlist(90));
    EXPECT_EQ(preferences.value("k")->toInt32().value, 1);
}

TEST(Preferences, ReadsFilesOfOtherWritersAndReportsExactConversions)
{
    testsupport::TempHome home;
    testsupport::writeFile(Preferences::applicationFilePath(), R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>half</key><real>2.5</real>
<key>three</key><real>3.0</real>
<key>tenth</key><real>0.1</real>
<key>big</key><integer>4294967296</integer>
<key>odd</key><integer>16777217</integer>
<key>date</key><date>2011-01-01T00:00:00Z</date>
</dict></plist>)");
    Preferences& preferences = Preferences::application();
    struct Case {
        const char* key;
        bool intExact;
        qint32 intValue;
        bool floatExact;
    };
    // 2.5 is no exact int32 and gives 2, but it is an exact float. 0.1 as a double has no exact
    // float. 4294967296 is 2^32, past the int32 range (value 0) yet exact as a float. 16777217 is
    // 2^24 + 1: an exact int32, but beyond the 24-bit significand of a float.
    const Case cases[] = {
        { "half", false, 2, true },
        { "three", true, 3, true },
        { "tenth", false, 0, false },
        { "big", false, 0, true },
        { "odd", true, 16777217, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const std::optional<PreferenceValue> value = preferences.value(c.key);
        ASSERT_TRUE(value.has_value());
        EXPECT_EQ(value->toInt32().exact, c.intExact);
        EXPECT_EQ(value->toInt32().value, c.intValue);
        EXPECT_EQ(value->toFloat().exact, c.floatExact);
    }
    // A string of digits is not an exact int32, a bool is not an exact float, and 1e300 lies
    // beyond the float range.
    EXPECT_FALSE(PreferenceValue(QStringLiteral("1")).toInt32().exact);
    EXPECT_FALSE(PreferenceValue(true).toFloat().exact);
    EXPECT_FALSE(PreferenceValue::fromReal(1e300).toFloat().exact);
    EXPECT_TRUE(std::isnan(PreferenceValue(NAN).toFloat().value));

    // Kinds this store does not write read as missing, and survive a write of other keys.
    EXPECT_FALSE(preferences.value("date").has_value());
    preferences.setValue("new", PreferenceValue(true));
    ASSERT_TRUE(preferences.synchronize());
    // The merge rewrites the file yet keeps the date entry it could not read.
    EXPECT_TRUE(readFile(Preferences::applicationFilePath()).contains("date"));
    EXPECT_EQ(preferences.value("half")->real(), 2.5);
}

}
