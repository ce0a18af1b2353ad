#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

class QProcess;

namespace testsupport {

struct TavikRun {
    int exitCode { -1 };
    QByteArray standardOutput;
    QByteArray standardError;
};

// Runs the real program with `--script` over the given steps, offscreen, with TAVIK_HOME set to
// `home` and the extra environment entries in `environment` (an empty value unsets the name).
TavikRun runTavik(const QString& home, const QString& script, const QProcessEnvironment& environment = {},
    int timeoutSeconds = 120);
// The same, started through `wrapper` (a command that ends by running the words after it).
TavikRun runTavikUnder(const QStringList& wrapper, const QString& home, const QString& script,
    const QProcessEnvironment& environment = {}, int timeoutSeconds = 120);
// Starts the program on `process` as runTavikUnder() does, without waiting for it.
void startTavik(QProcess& process, const QString& home, const QString& script, const QProcessEnvironment& environment = {},
    const QStringList& wrapper = {});

// Reads a `dump` file and finds a control by name on the given screen (0 = bottom).
QJsonObject readDump(const QString& path);
QJsonObject findDumpedControl(const QJsonObject& dump, const QString& name, int screen = -1);

}
