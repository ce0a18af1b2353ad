/*
 * Points the process's home and configuration variables at a fresh temporary folder and writes a
 * configuration layer there. It then reloads the settings and prepares the home so that both read
 * the new place. On destruction, or when a fixture asks, it pumps events until no work is pending
 * or a minute has passed.
 */
#include "tests/support/TempHome.h"

#include "platform/core/AppHome.h"
#include "platform/core/PendingWork.h"
#include "platform/core/Settings.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace testsupport {

TempHome::TempHome()
{
    qputenv("TAVIK_HOME", mDir.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (mDir.path() + "/config").toUtf8());
    qunsetenv("TAVIK_SETTINGS");
    QDir().mkpath(mDir.path() + "/config/tavik");
    QFile config(mDir.path() + "/config/tavik/settings.json");
    EXPECT_TRUE(config.open(QIODevice::WriteOnly));
    // This is written before the reload below so that the settings read it.
    config.write(R"({"awardSwitchURL": ""})");
    config.close();
    platform::Settings::reload();
    QString error;
    EXPECT_TRUE(platform::AppHome::prepare(&error)) << error.toStdString();
}

TempHome::~TempHome()
{
    finishPendingWork();
}

void finishPendingWork()
{
    // Without an application object there is no event loop to run the work.
    if (!QCoreApplication::instance())
        return;
    const QDeadlineTimer deadline(60000);
    while (platform::PendingWork::count() > 0 && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // Deferred deletes are sent each round so that objects let go during the work are freed.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_EQ(platform::PendingWork::count(), 0) << "work still in flight when the test's home goes";
    // Screens dismissed at the test's end are deleted later; outside an event loop that needs asking.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QString TempHome::documents() const
{
    return platform::AppHome::documentsPath();
}

void TempHome::setSettings(const QByteArray& json)
{
    // This is a separate file at the home's root, apart from the configuration layer under
    // config/tavik.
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
