#include "tests/support/TempHome.h"

#include "platform/core/AppHome.h"
#include "platform/core/Settings.h"

#include <QFile>
#include <gtest/gtest.h>

namespace testsupport {

TempHome::TempHome()
{
    qputenv("TAVIK_HOME", mDir.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (mDir.path() + "/config").toUtf8());
    qunsetenv("TAVIK_SETTINGS");
    platform::Settings::reload();
    QString error;
    EXPECT_TRUE(platform::AppHome::prepare(&error)) << error.toStdString();
}

QString TempHome::documents() const
{
    return platform::AppHome::documentsPath();
}

void TempHome::setSettings(const QByteArray& json)
{
    const QString path = mDir.path() + "/settings.json";
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(json);
    file.close();
    qputenv("TAVIK_SETTINGS", path.toUtf8());
    platform::Settings::reload();
}

QString sourceDir()
{
    return qEnvironmentVariable("TAVIK_SOURCE_DIR", QStringLiteral(TAVIK_SOURCE_DIR_FALLBACK));
}

}
