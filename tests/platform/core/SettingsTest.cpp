/*
 * Tests that Settings reads settings.json from the config folder and then the file written by
 * TempHome::setSettings, with the later file overriding per key. A value that is not a string,
 * null included, is dropped with a "Setting <key> " log line, and the lower layer's value stands.
 * A file that is not a JSON object is skipped whole. Missing keys read as an empty string.
 */
#include "platform/core/Settings.h"
#include "tests/support/SampleData.h"
#include "tests/support/TempHome.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

TEST(Settings, LaterLayersOverrideEarlierOnes)
{
    testsupport::TempHome home;
    testsupport::writeFile(home.root() + "/config/tavik/settings.json", R"({"a": "config", "b": "config"})");
    home.setSettings(R"({"b": "explicit", "n": 3})");
    EXPECT_EQ(platform::Settings::string("a"), "config");
    EXPECT_EQ(platform::Settings::string("b"), "explicit");
    EXPECT_EQ(platform::Settings::string("missing"), "");
}

TEST(Settings, AWrongTypeIsIgnoredWithALogLineAndTheValueBelowHolds)
{
    testsupport::TempHome home;
    testsupport::writeFile(home.root() + "/config/tavik/settings.json", R"({"smtpUser": "alice"})");
    home.setSettings(R"({"photoLibraryPath": 123, "smtpUser": true, "cameraDevice": null,
                         "appName": "Tavik Test", "n": 3})");
    EXPECT_EQ(platform::Settings::string("photoLibraryPath"), "");
    EXPECT_EQ(platform::Settings::string("smtpUser"), "alice");
    EXPECT_EQ(platform::Settings::string("cameraDevice"), "");
    EXPECT_EQ(platform::Settings::string("appName"), "Tavik Test");
    // A number is not a string either, so "n" reads as empty even though it is set.
    EXPECT_EQ(platform::Settings::string("n"), "");
    QFile logFile(home.root() + "/Library/Logs/tavik.log");
    ASSERT_TRUE(logFile.open(QIODevice::ReadOnly));
    const QString log = QString::fromUtf8(logFile.readAll());
    for (const char* key : { "photoLibraryPath", "smtpUser", "cameraDevice", "n" })
        EXPECT_TRUE(log.contains(QString("Setting %1 ").arg(key))) << key;
    EXPECT_FALSE(log.contains("Setting appName"));
}

TEST(Settings, BrokenFileIsSkippedAndTheRestStands)
{
    testsupport::TempHome home;
    testsupport::writeFile(home.root() + "/config/tavik/settings.json", R"({"a": "config"})");
    home.setSettings("{ not json");
    EXPECT_EQ(platform::Settings::string("a"), "config");
    // Valid JSON whose top level is an array is skipped, just like text that does not parse.
    home.setSettings("[1, 2]");
    EXPECT_EQ(platform::Settings::string("a"), "config");
}

}
