/*
 * Implements the shared fixture for the social-sharing end-to-end tests. It starts a loopback
 * server running a Python fake of the services and writes a home whose settings send every Google
 * and Facebook URL to it. It then runs the program and reads back the requests the fake logged,
 * one JSON object per line.
 */
#include "tests/e2e/SocialFixture.h"

#include "tests/support/SampleData.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonDocument>

namespace socialtest {

// Filters by title alone, so every alert titled "Thank You!" is dropped and all others are kept in
// their order.
QJsonArray sharingAlerts(const QJsonObject& dump)
{
    QJsonArray alerts;
    for (const QJsonValue& alert : dump[QStringLiteral("alerts")].toArray()) {
        if (alert[QStringLiteral("title")].toString() != QLatin1String("Thank You!"))
            alerts.append(alert);
    }
    return alerts;
}

// mDir is declared before mServer, so it is already built when its log path is handed to the
// server.
SocialE2E::SocialE2E()
    : mServer({ mDir.filePath(QStringLiteral("requests.log")) }, QStringLiteral("fake_social_services.py"))
{
}

QString SocialE2E::serviceBase() const
{
    // The base URL with an empty path; the settings append paths such as /fb/dialog to it.
    return mServer.url(QString()).toString();
}

void SocialE2E::prepareHome(bool withGif, const QString& extraSettings)
{
    // Without a running fake, every service URL in the settings would point nowhere.
    ASSERT_TRUE(mServer.isRunning());
    ASSERT_TRUE(QDir().mkpath(home() + "/Documents"));
    QImage frame(32, 32, QImage::Format_RGB32);
    frame.fill(Qt::blue);
    ASSERT_TRUE(frame.save(home() + "/Documents/thumb_0.jpg", "JPEG"));
    if (withGif)
        testsupport::writeFile(home() + "/Documents/Tavik.gif", testsupport::sampleGifBytes());
    testsupport::writeFile(home() + "/config/tavik/settings.json",
        QString(R"({"googleAccountsURL": "%1", "googleReaderURL": "%1",
                    "facebookDialogURL": "%1/fb/dialog", "facebookRedirectURL": "%1/fb/done",
                    "appName": "Tavik", "appWebAddress": "https://www.tavik-app.example/app?x=1&y=2",
                    "downloadLinkURL": "https://dl.example.test/get?a=1&b=2",
                    "otherWorksURL": "https://www.tavik-app.example/works" %2})")
            .arg(serviceBase(), extraSettings)
            .toUtf8());
}

testsupport::TavikRun SocialE2E::run(const QString& script, bool keychain) const
{
    QProcessEnvironment environment;
    // Only the dead bus address is added, and only when keychain is false.
    if (!keychain)
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=/nonexistent/tavik-test-bus"));
    return testsupport::runTavik(home(), script, environment);
}

QList<QJsonObject> SocialE2E::requests() const
{
    QList<QJsonObject> all;
    QFile log(file(QStringLiteral("requests.log")));
    // No log file yet means no request arrived, so the list is empty.
    if (!log.open(QIODevice::ReadOnly))
        return all;
    for (const QByteArray& line : log.readAll().split('\n')) {
        // Skips blank lines, including the one after the final newline.
        if (!line.isEmpty())
            all.append(QJsonDocument::fromJson(line).object());
    }
    return all;
}

}
