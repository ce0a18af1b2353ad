#pragma once

#include <QString>

namespace platform {

// The app's home, laid out like a phone app's sandbox: Documents/, Library/Preferences/,
// Library/Logs/ and tmp/. $TAVIK_HOME when set, else $XDG_DATA_HOME/tavik.
class AppHome {
public:
    static QString root();
    static QString documentsPath();
    static QString libraryPath();
    static QString preferencesPath();
    static QString logsPath();
    static QString tmpPath();

    // Creates whatever is missing and checks that the home can be written.
    // On failure returns false and fills `error` with a sentence for the user.
    static bool prepare(QString* error);
};

}
