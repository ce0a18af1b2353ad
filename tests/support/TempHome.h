#pragma once

#include <QString>
#include <QTemporaryDir>

namespace testsupport {

// A fresh TAVIK_HOME (and an empty settings layer) for one test; restores nothing, since every
// test that needs a home makes its own.
class TempHome {
public:
    TempHome();
    QString root() const { return mDir.path(); }
    QString documents() const;
    // Writes `json` as the TAVIK_SETTINGS layer and reloads the settings.
    void setSettings(const QByteArray& json);

private:
    QTemporaryDir mDir;
};

// The project's source folder, for fixtures.
QString sourceDir();

}
