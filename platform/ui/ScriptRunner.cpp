/*
 * Plays a text script of UI steps, one per line, against the running program. A step runs only
 * when PendingWork reports nothing pending. The idle handler and each finished step queue
 * checkIdle, which starts the settle timer. When that timer fires and the count is still zero,
 * settled runs one step and queues the next check. A busy-limit timer fails the run if work stays
 * pending too long. Each line is logged, with text typed into hiding fields left out, and then
 * dispatched to a built-in or registered step. An error exits with code 1, while quit or the end
 * of the script exits with 0.
 */
#include "platform/ui/ScriptRunner.h"

#include "platform/core/Log.h"
#include "platform/core/PendingWork.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UiDump.h"
#include "platform/ui/UiQuery.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTextStream>
#include <cstdio>

namespace platform {
namespace {

// Steps registered at run time, consulted only for verbs that are not built in.
QHash<QString, ScriptRunner::Step>& extraSteps()
{
    static QHash<QString, ScriptRunner::Step> steps;
    return steps;
}

// 180 s, the longest wait for pending work after a step starts. The failure message reports it as
// 180000 / 1000 = 180 s.
constexpr int kMaxBusyMs = 180 * 1000;
// How long the program must stay idle before the next step, so that work a step queues through
// the event loop shows up as pending first.
constexpr int kSettleMs = 0;

// Splits "verb a b rest of line" into the verb and at most `count` arguments, the last one
// taking the rest of the line.
QStringList splitArguments(const QString& rest, int count)
{
    QStringList words;
    QString remaining = rest.trimmed();
    // Example: "name hello there" with count 2 gives ["name", "hello there"]. A count of 1 or 0
    // keeps the whole rest as one argument, and an empty rest gives an empty list.
    while (!remaining.isEmpty() && words.size() < count - 1) {
        const qsizetype space = remaining.indexOf(QLatin1Char(' '));
        // When no space is left, the remaining single word becomes the last argument.
        if (space < 0)
            break;
        words << remaining.left(space);
        remaining = remaining.mid(space + 1).trimmed();
    }
    if (!remaining.isEmpty())
        words << remaining;
    return words;
}

QString tap(const QStringList& args)
{
    if (args.size() != 1)
        return QStringLiteral("tap needs a control name");
    QWidget* control = ui::findControl(args.first());
    if (!control)
        return QStringLiteral("no control named %1").arg(args.first());
    // The control is scrolled into view first, so the click at its centre lands on the visible
    // control.
    ui::scrollIntoView(control);
    ui::clickAtCentre(control);
    return {};
}

QString slide(const QStringList& args)
{
    if (args.size() != 2)
        return QStringLiteral("slide needs a slider name and a value");
    auto* slider = qobject_cast<Slider*>(ui::findControl(args.at(0)));
    if (!slider)
        return QStringLiteral("no slider named %1").arg(args.at(0));
    bool ok = false;
    const float value = args.at(1).toFloat(&ok);
    if (!ok)
        return QStringLiteral("%1 is not a number").arg(args.at(1));
    // A slider that does not receive touches is left as it is, and the step still succeeds.
    if (ui::receivesTouches(slider))
        slider->slideTo(value);
    return {};
}

QString type(const QStringList& args)
{
    if (args.isEmpty())
        return QStringLiteral("type needs a field name");
    QWidget* control = ui::findControl(args.at(0));
    // value(1) is empty when no text follows, so "type field" clears the field.
    const QString text = args.value(1);
    if (auto* line = qobject_cast<QLineEdit*>(control))
        line->setText(text);
    else if (auto* edit = qobject_cast<QTextEdit*>(control))
        edit->setPlainText(text);
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(control))
        plain->setPlainText(text);
    else
        return QStringLiteral("no text field named %1").arg(args.at(0));
    return {};
}

// A field whose text stays off the log: one that hides what is typed, or none at all (a misspelt
// name must not write a password out either).
bool hidesTypedText(const QWidget* control)
{
    // Any echo mode other than Normal counts as hiding, including Password, NoEcho and
    // PasswordEchoOnEdit.
    if (auto* line = qobject_cast<const QLineEdit*>(control))
        return line->echoMode() != QLineEdit::Normal;
    // Null, or any widget that is not a text editor, also counts as hiding.
    return !qobject_cast<const QTextEdit*>(control) && !qobject_cast<const QPlainTextEdit*>(control);
}

// The step as the log shows it: a `type` into a hiding field gives the field's name only.
QString shownStep(const QString& line, const QString& verb, const QString& rest)
{
    if (verb == QLatin1String("type")) {
        // The text is split with the same count as the type step, so the field name checked here
        // is the one the step uses.
        const QStringList args = splitArguments(rest, 2);
        if (args.size() == 2 && hidesTypedText(ui::findControl(args.at(0))))
            return logExcerpt(verb + QLatin1Char(' ') + args.at(0));
    }
    return logExcerpt(line);
}

QString setSwitch(const QStringList& args)
{
    if (args.size() != 2 || (args.at(1) != QLatin1String("on") && args.at(1) != QLatin1String("off")))
        return QStringLiteral("switch needs a name and on or off");
    auto* button = qobject_cast<QAbstractButton*>(ui::findControl(args.at(0)));
    if (!button || !button->isCheckable())
        return QStringLiteral("no switch named %1").arg(args.at(0));
    const bool on = args.at(1) == QLatin1String("on");
    ui::scrollIntoView(button);
    // The button is clicked only when its state differs from the one asked for, so repeating the
    // step changes nothing. click() toggles the button and emits its signals.
    if (button->isChecked() != on && ui::receivesTouches(button))
        button->click();
    return {};
}

QString answerAlert(const QStringList& args)
{
    const QList<AlertView*> alerts = AlertView::visibleAlerts();
    if (alerts.isEmpty())
        return QStringLiteral("no alert is open");
    // The last alert in the list is the one answered.
    AlertView* alert = alerts.last();
    // Titles must match exactly. With no argument, value(0) is empty and matches only an empty
    // title.
    const int index = alert->buttonTitles().indexOf(args.value(0));
    if (index < 0)
        return QStringLiteral("the alert has no button %1 (it has: %2)").arg(args.value(0), alert->buttonTitles().join(QStringLiteral(", ")));
    alert->clickButtonAtIndex(index);
    return {};
}

QString shot(const QStringList& args)
{
    if (args.size() != 1)
        return QStringLiteral("shot needs a file name");
    if (!ui::screenshot().save(args.first()))
        return QStringLiteral("cannot write %1").arg(args.first());
    return {};
}

QString dump(const QStringList& args)
{
    if (args.size() != 1)
        return QStringLiteral("dump needs a file name");
    QFile file(args.first());
    if (!file.open(QIODevice::WriteOnly))
        return QStringLiteral("cannot write %1").arg(args.first());
    file.write(ui::dumpJson());
    return {};
}

// The steps every run knows; `words` is how many arguments the line is split into, the last one
// taking the rest of the line. `wait` does nothing itself: every step waits for idle.
struct BuiltInStep {
    const char* verb;
    int words;
    QString (*run)(const QStringList& arguments);
};

const BuiltInStep* builtInStep(const QString& verb)
{
    // Each words count is a split limit: 1 keeps a name containing spaces whole, and 2 lets type
    // take text with spaces. wait has no function, so it only waits for idle.
    static const BuiltInStep steps[] = {
        { "tap", 1, tap }, { "slide", 2, slide }, { "type", 2, type }, { "switch", 2, setSwitch },
        { "alert", 1, answerAlert }, { "shot", 1, shot }, { "dump", 1, dump }, { "wait", 0, nullptr },
    };
    for (const BuiltInStep& step : steps) {
        if (verb == QLatin1String(step.verb))
            return &step;
    }
    return nullptr;
}

}

void ScriptRunner::registerStep(const QString& verb, Step step)
{
    extraSteps().insert(verb, std::move(step));
}

ScriptRunner::ScriptRunner()
{
    mSettle.setSingleShot(true);
    connect(&mSettle, &QTimer::timeout, this, &ScriptRunner::settled);
    mBusyLimit.setSingleShot(true);
    // settled restarts this timer before each step. When it fires, the run fails only if work is
    // still pending at that moment.
    connect(&mBusyLimit, &QTimer::timeout, this, [this] {
        if (PendingWork::count() != 0)
            fail(QStringLiteral("the program stayed busy for %1 s").arg(kMaxBusyMs / 1000));
    });
}

ScriptRunner::~ScriptRunner()
{
    // The idle handler captures this runner, so it is cleared before the runner goes away.
    PendingWork::setIdleHandler({});
}

bool ScriptRunner::load(const QString& path)
{
    QFile file;
    bool opened;
    // A path of "-" reads the script from standard input.
    if (path == QLatin1String("-"))
        opened = file.open(stdin, QIODevice::ReadOnly);
    else {
        file.setFileName(path);
        opened = file.open(QIODevice::ReadOnly);
    }
    if (!opened) {
        std::fprintf(stderr, "tavik --script: cannot read %s\n", path.toLocal8Bit().constData());
        return false;
    }
    // Lines are split on newline only. runNextStep's trimmed() removes a trailing carriage return.
    mLines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    return true;
}

void ScriptRunner::start()
{
    // Woken whenever the last piece of pending work ends, from whichever thread ended it.
    PendingWork::setIdleHandler([this] { QMetaObject::invokeMethod(this, &ScriptRunner::checkIdle, Qt::QueuedConnection); });
    // The first check is queued directly, because with nothing pending the idle handler would
    // never fire.
    mBusyLimit.start(kMaxBusyMs);
    QMetaObject::invokeMethod(this, &ScriptRunner::checkIdle, Qt::QueuedConnection);
}

void ScriptRunner::checkIdle()
{
    if (mStopped)
        return;
    if (PendingWork::count() != 0) {
        // Work that appears during the settle wait cancels the timer, so the wait restarts from
        // the next idle call.
        mSettle.stop();
        return;  // the end of the work wakes us
    }
    // A settle timer that is already running is not restarted, so repeated checks do not keep
    // pushing the step back.
    if (!mSettle.isActive())
        mSettle.start(kSettleMs);
}

void ScriptRunner::settled()
{
    if (mStopped || PendingWork::count() != 0)
        return;  // the end of the work wakes us
    // Restarting the busy limit here makes it measure each step's pending work from the moment
    // that step starts.
    mBusyLimit.start(kMaxBusyMs);
    runNextStep();
    // The next check is queued after the step, so work the step has queued through the event loop
    // is counted first.
    if (!mStopped)
        QMetaObject::invokeMethod(this, &ScriptRunner::checkIdle, Qt::QueuedConnection);
}

void ScriptRunner::runNextStep()
{
    // Blank lines and lines starting with # are skipped within the same call, so each call runs at
    // most one real step.
    while (mNext < mLines.size()) {
        const QString line = mLines.at(mNext++).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const qsizetype space = line.indexOf(QLatin1Char(' '));
        const QString verb = space < 0 ? line : line.left(space);
        const QString rest = space < 0 ? QString() : line.mid(space + 1);
        const QString shown = shownStep(line, verb, rest);
        logLine(QStringLiteral("script: %1").arg(shown));

        // quit is handled before step lookup and exits with 0 without running any step.
        if (verb == QLatin1String("quit")) {
            stop();
            QCoreApplication::exit(0);
            return;
        }
        QString error;
        if (const BuiltInStep* step = builtInStep(verb))
            error = step->run ? step->run(splitArguments(rest, step->words)) : QString();
        else if (const auto extra = extraSteps().constFind(verb); extra != extraSteps().constEnd())
            error = (*extra)(splitArguments(rest, 64));
        else
            error = QStringLiteral("unknown step %1").arg(verb);

        if (!error.isEmpty())
            fail(QStringLiteral("line %1: %2: %3").arg(mNext).arg(shown, logExcerpt(error)));
        // Exactly one step runs per call. The caller queues the next idle check.
        return;
    }
    // Running past the last line ends the run with exit code 0, just like quit.
    stop();
    QCoreApplication::exit(0);
}

void ScriptRunner::stop()
{
    mStopped = true;
    mSettle.stop();
    mBusyLimit.stop();
    // Clearing the handler keeps a later end of work from queuing checks, which mStopped would
    // make do nothing anyway.
    PendingWork::setIdleHandler({});
}

void ScriptRunner::fail(const QString& message)
{
    stop();
    // The message goes both to standard error and to the log before the application exits with 1.
    std::fprintf(stderr, "tavik --script: %s\n", message.toLocal8Bit().constData());
    logLine(QStringLiteral("script failed: %1").arg(message));
    QCoreApplication::exit(1);
}

}
