#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace testsupport {

// Catches the addresses that the program opens in the browser: while it lives, TAVIK_URL_OPENER
// (in this process's environment, so programs started from here inherit it) names a script that
// notes each address, one a line, in a file instead.
class OpenedAddress {
public:
    OpenedAddress();
    ~OpenedAddress();
    OpenedAddress(const OpenedAddress&) = delete;
    OpenedAddress& operator=(const OpenedAddress&) = delete;

    QString program() const { return mProgram; }
    // The first address, once noted whole (main-thread work runs meanwhile); empty when none came
    // within the bound.
    QString wait() const;
    // The addresses noted whole so far, once at least `count` are there, or whatever is there
    // when the bound has passed.
    QStringList waitForOpened(int count) const;

private:
    QStringList noted() const;

    QTemporaryDir mScratch;
    QString mProgram;
    QString mList;
};

}
