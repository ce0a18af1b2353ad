#pragma once

#include <QHash>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <functional>

namespace platform {

// Drives the real program from a script, one step per line, each once the program is idle
// (no overlay, no presentation animating, no queued main-thread work, no request or album write
// in flight). A step that cannot be performed stops the run with a message and exit status 1.
class ScriptRunner : public QObject {
    Q_OBJECT

public:
    // A step's handler gets the words after the verb (the rest of the line for the last one)
    // and answers an error message, or an empty string when the step was performed.
    using Step = std::function<QString(const QStringList& arguments)>;
    // Other parts of the platform add their own verbs (pickers, sheets, forms).
    static void registerStep(const QString& verb, Step step);

    ScriptRunner();
    ~ScriptRunner() override;
    bool load(const QString& path);
    void start();

private:
    void checkIdle();
    void settled();
    void runNextStep();
    void stop();
    void fail(const QString& message);

    QStringList mLines;
    int mNext { 0 };
    bool mStopped { false };
    QTimer mSettle;
    QTimer mBusyLimit;
};

}
