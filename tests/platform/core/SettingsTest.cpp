#include "platform/core/Settings.h"
#include "tests/support/TempHome.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

void writeFile(const QString& path, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(data);
}

TEST(Settings, LaterLayersOverrideEarlierOnes)
{
    testsupport::TempHome home;
    writeFile(home.root() + "/config/tavik/settings.json", R"({"a": "config", "b": "config"})");
    home.setSettings(R"({"b": "explicit", "n": 3})");
    EXPECT_EQ(platform::Settings::string("a"), "config");
    EXPECT_EQ(platform::Settings::string("b"), "explicit");
    EXPECT_EQ(platform::Settings::string("n"), "3");
    EXPECT_EQ(platform::Settings::string("missing"), "");
}

TEST(Settings, BrokenFileIsSkippedAndTheRestStands)
{
    testsupport::TempHome home;
    writeFile(home.root() + "/config/tavik/settings.json", R"({"a": "config"})");
    home.setSettings("{ not json");
    EXPECT_EQ(platform::Settings::string("a"), "config");
    home.setSettings("[1, 2]");
    EXPECT_EQ(platform::Settings::string("a"), "config");
}

}
