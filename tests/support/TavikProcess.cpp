/*
 * Launches the program in script mode, with its steps fed on standard input and a test home in its
 * environment. It either waits for the exit and the output or leaves the running process to the
 * caller. It also reads the JSON dumps the program writes and looks up controls by screen.
 */
#include "tests/support/TavikProcess.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>

namespace testsupport {

void startTavik(QProcess& process, const QString& home, const QString& script, const QProcessEnvironment& environment,
    const QStringList& wrapper)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("TAVIK_HOME"), home);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    env.remove(QStringLiteral("TAVIK_SETTINGS"));
    // Caller entries override the defaults above; an empty value removes the name instead, even
    // one set here.
    for (const QString& key : environment.keys()) {
        if (environment.value(key).isEmpty())
            env.remove(key);
        else
            env.insert(key, environment.value(key));
    }
    process.setProcessEnvironment(env);
    // The wrapper words come first: {"timeout", "60"} starts timeout with the arguments 60, the
    // binary, --script and -. The dash makes the program read its steps from standard input.
    const QStringList command = wrapper + QStringList { QStringLiteral(TAVIK_BINARY), QStringLiteral("--script"), QStringLiteral("-") };
    process.start(command.first(), command.mid(1));
    process.write(script.toUtf8());
    // Written now: a caller that does not wait on the process runs no event loop to write it.
    process.waitForBytesWritten(30000);
    process.closeWriteChannel();
}

TavikRun runTavik(const QString& home, const QString& script, const QProcessEnvironment& environment, int timeoutSeconds)
{
    return runTavikUnder({}, home, script, environment, timeoutSeconds);
}

TavikRun runTavikUnder(const QStringList& wrapper, const QString& home, const QString& script,
    const QProcessEnvironment& environment, int timeoutSeconds)
{
    QProcess process;
    startTavik(process, home, script, environment, wrapper);
    TavikRun run;
    // Past the limit, the process is killed and reaped so that its output can still be read.
    if (!process.waitForFinished(timeoutSeconds * 1000)) {
        process.kill();
        process.waitForFinished();
    }
    // A crash or the kill above reports -1 instead of an exit code.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.standardOutput = process.readAllStandardOutput();
    run.standardError = process.readAllStandardError();
    return run;
}

QJsonObject readDump(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

QJsonObject findDumpedControl(const QJsonObject& dump, const QString& name, int screen)
{
    const QJsonArray screens = dump.value(QStringLiteral("screens")).toArray();
    if (screens.isEmpty())
        return {};
    // A negative screen picks the last one, the top; with three screens, -1 gives index 2.
    const int index = screen < 0 ? int(screens.size()) - 1 : screen;
    for (const QJsonValue& control : screens.at(index).toObject().value(QStringLiteral("controls")).toArray()) {
        if (control.toObject().value(QStringLiteral("name")).toString() == name)
            return control.toObject();
    }
    return {};
}

}
