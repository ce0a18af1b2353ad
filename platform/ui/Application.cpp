#include "platform/ui/Application.h"

#include "platform/core/AppHome.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/core/PreferredLanguages.h"
#include "platform/i18n/PlatformTranslations.h"
#include "platform/net/StopTransfers.h"
#include "platform/ui/ProgressOverlay.h"
#include "platform/ui/ScriptRunner.h"

#include <QApplication>
#include <QDesktopServices>
#include <QProcess>
#include <cstdio>
#include <cstring>
#include <malloc.h>
#include <unistd.h>

namespace platform {
namespace {

const char* kUsage =
    "usage: tavik [--script FILE]   (FILE '-' reads the steps from standard input)\n"
    "       tavik --set-smtp-password   (stores the mail account's password, read from standard input)\n";

bool hasDisplay()
{
    return !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || !qEnvironmentVariableIsEmpty("DISPLAY")
        || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

QString applicationStyleSheet()
{
    return QString::fromUtf8(files::readAll(QStringLiteral(":/bundle/style.qss")).value_or(QByteArray()));
}

}

Application* Application::shared()
{
    static Application application;
    return &application;
}

bool Application::openURL(const QUrl& url)
{
    logLine(QStringLiteral("Opening %1").arg(logExcerpt(url.toString())));
    const QString opener = qEnvironmentVariable("TAVIK_URL_OPENER");
    if (!opener.isEmpty())
        return QProcess::startDetached(opener, { url.toString() });
    return QDesktopServices::openUrl(url);
}

void prepareQtApplication()
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}

int applicationMain(int argc, char** argv, std::function<std::unique_ptr<ApplicationDelegate>()> makeDelegate)
{
    // The C library gives each new thread an arena of its own, and what a decoder or reduction
    // thread frees stays in its arena: one arena for the whole program lowers the extraction's peak
    // by 15 MB or more without costing time (the big blocks are mapped on their own anyway).
    (void)mallopt(M_ARENA_MAX, 1);
    QString scriptPath;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--script") == 0) {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "tavik: --script needs a FILE to read the steps from ('-' for standard input)\n%s", kUsage);
                return 2;
            }
            scriptPath = QString::fromLocal8Bit(argv[++i]);
        } else if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(kUsage, stdout);
            return 0;
        } else {
            std::fprintf(stderr, "tavik: unknown argument %s\n%s", argv[i], kUsage);
            return 2;
        }
    }

    if (!hasDisplay()) {
        std::fputs("tavik: no display found. Start it on a desktop session, or headless with "
                   "QT_QPA_PLATFORM=offscreen tavik --script FILE (see README).\n", stderr);
        return 1;
    }

    QString homeError;
    if (!AppHome::prepare(&homeError)) {
        std::fprintf(stderr, "tavik: %s\n", homeError.toLocal8Bit().constData());
        return 1;
    }

    prepareQtApplication();
    QApplication qtApplication(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tavik"));
    qtApplication.setStyleSheet(applicationStyleSheet());
    installPlatformTranslations(preferredLanguages());

    // A script that cannot be read ends the run before anything is launched.
    std::unique_ptr<ScriptRunner> script;
    if (!scriptPath.isEmpty()) {
        script = std::make_unique<ScriptRunner>();
        if (!script->load(scriptPath))
            return 1;
    }

    Application& application = *Application::shared();
    application.mDelegate = makeDelegate();
    // The delegate's screens need the Qt application: whichever way this function is left, they
    // go first.
    const std::unique_ptr<Application, void (*)(Application*)> delegateGuard(&application,
        [](Application* running) { running->mDelegate.reset(); });
    ApplicationDelegate& delegate = *application.mDelegate;

    QObject::connect(&qtApplication, &QGuiApplication::applicationStateChanged, [&](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive) {
            delegate.applicationWillEnterForeground(application);
            delegate.applicationDidBecomeActive(application);
        } else {
            delegate.applicationWillResignActive(application);
            delegate.applicationDidEnterBackground(application);
        }
    });
    QObject::connect(&qtApplication, &QCoreApplication::aboutToQuit, [&] { delegate.applicationWillTerminate(application); });

    delegate.applicationDidFinishLaunchingWithOptions(application, {});

    if (script)
        script->start();
    const int status = qtApplication.exec();
    // Requests and mail still in flight end at once, through their failures, so that the tasks
    // waiting for them end too.
    stopAllTransfers();
    // A task still running on an overlay's worker may need the main thread to finish; let it,
    // before the screens it works for are torn down.
    while (ProgressOverlay::shownCount() > 0 || runningTransfers() > 0)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    script.reset();
    return status;
}

}
