#pragma once

#include "tests/support/LoopbackServer.h"
#include "tests/support/TavikProcess.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace socialtest {

// The open alerts but the feedback prompt, which asks whenever the main screen shows again after
// a share began.
QJsonArray sharingAlerts(const QJsonObject& dump);

// A home with one frame (and a GIF when asked), the Google Reader and Facebook services on a
// local fake (tests/support/fake_social_services.py) that logs every request it gets.
class SocialE2E : public ::testing::Test {
protected:
    SocialE2E();

    // `extraSettings`: more "key": value pairs, each starting with a comma.
    void prepareHome(bool withGif, const QString& extraSettings = {});
    QString home() const { return mDir.filePath(QStringLiteral("home")); }
    QString file(const QString& name) const { return mDir.filePath(name); }
    QString serviceBase() const;

    // Runs the program over `script`; with `keychain` false the keychain is kept in memory.
    testsupport::TavikRun run(const QString& script, bool keychain = false) const;
    // The requests the fake services received so far, oldest first.
    QList<QJsonObject> requests() const;

    QTemporaryDir mDir;
    testsupport::LoopbackServer mServer;
};

}
