#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

namespace testsupport {

// A private X server (Xvfb) for one test, so that the real program runs in a real window that
// takes real key presses (sent with xdotool, which goes through the X server like a keyboard).
class XvfbDisplay {
public:
    XvfbDisplay();
    ~XvfbDisplay();
    bool isRunning() const { return !mDisplay.isEmpty(); }
    // ":N", for DISPLAY.
    QString display() const { return mDisplay; }

    // Runs xdotool on this display; true when it exited with status 0.
    bool xdotool(const QStringList& arguments, QByteArray* output = nullptr) const;

private:
    QProcess mServer;
    QString mDisplay;
};

}
