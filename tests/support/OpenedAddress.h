#pragma once

#include <QString>
#include <QTemporaryDir>

namespace testsupport {

// Catches the address that the program opens in the browser: while it lives, TAVIK_URL_OPENER
// names a script that writes the address into a file instead.
class OpenedAddress {
public:
    OpenedAddress();
    ~OpenedAddress();
    OpenedAddress(const OpenedAddress&) = delete;
    OpenedAddress& operator=(const OpenedAddress&) = delete;

    // The address, once the opener has written it whole (main-thread work runs meanwhile);
    // empty when none came within the bound.
    QString wait() const;

private:
    QTemporaryDir mScratch;
    QString mOpened;
};

}
