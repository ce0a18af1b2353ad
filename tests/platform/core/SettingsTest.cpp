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
    EXPECT_EQ(platform::Settings::string("n"), "3");
    EXPECT_EQ(platform::Settings::string("missing"), "");
}

TEST(Settings, BrokenFileIsSkippedAndTheRestStands)
{
    testsupport::TempHome home;
    testsupport::writeFile(home.root() + "/config/tavik/settings.json", R"({"a": "config"})");
    home.setSettings("{ not json");
    EXPECT_EQ(platform::Settings::string("a"), "config");
    home.setSettings("[1, 2]");
    EXPECT_EQ(platform::Settings::string("a"), "config");
}

}
