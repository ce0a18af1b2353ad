#pragma once

#include <QString>
#include <QStringList>

namespace testsupport {

// A stand-in browser for TAVIK_URL_OPENER: a script in `folder` that notes each address it is
// given, one a line.
class UrlOpenerRecorder {
public:
    explicit UrlOpenerRecorder(const QString& folder);
    QString program() const { return mProgram; }
    // The addresses noted so far, once at least `count` are there (the opener runs detached),
    // or whatever is there after a generous wait.
    QStringList waitForOpened(int count) const;

private:
    QString mProgram;
    QString mList;
};

}
