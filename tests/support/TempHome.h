#pragma once

#include <QString>
#include <QTemporaryDir>

namespace testsupport {

// A fresh TAVIK_HOME (and an empty settings layer) for one test; restores nothing, since every
// test that needs a home makes its own. Its configuration layer points the award switch nowhere,
// so a start-up asks no outside host. Before the home goes, the work still in flight (requests,
// album writes, main-thread hand-offs) is run to its end, so none of it reaches the next test's home.
class TempHome {
public:
    TempHome();
    ~TempHome();
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;
    QString root() const { return mDir.path(); }
    QString documents() const;
    // Writes `json` as the TAVIK_SETTINGS layer and reloads the settings.
    void setSettings(const QByteArray& json);

private:
    QTemporaryDir mDir;
};

// Runs the work still in flight (requests, album writes, main-thread hand-offs, presentations
// animating) to its end and deletes the objects let go meanwhile. A fixture whose window goes
// before its home calls it first, so that no screen is cut off half-way.
void finishPendingWork();

// The project's source folder, for fixtures.
QString sourceDir();

}
