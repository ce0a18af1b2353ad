/*
 * Finds the engine's module once and hands out each new engine from the module's exported factory,
 * wrapped in a unique_ptr. The three candidate paths are tried in turn, and if none loads, the
 * program ends.
 */
#include "platform/ui/WebEngine.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>

namespace platform {
namespace {

using CreateEngine = WebEngine* (*)(WebEngineClient& client, QWidget* parent);

// Beside the program, then where an installation puts it, then where the build put it.
CreateEngine loadEngineModule()
{
    const QString fileName = QFileInfo(QStringLiteral(TAVIK_WEBENGINE_MODULE)).fileName();
    const QDir programDir(QCoreApplication::applicationDirPath());
    const QStringList candidates { programDir.filePath(fileName),
        programDir.filePath(QStringLiteral(TAVIK_WEBENGINE_FROM_BIN "/") + fileName), QStringLiteral(TAVIK_WEBENGINE_MODULE) };
    QStringList tried;
    for (const QString& path : candidates) {
        QLibrary module(path);
        // A path that fails to load, or lacks the factory symbol, adds its error text so that the
        // fatal message lists every attempt.
        if (auto create = reinterpret_cast<CreateEngine>(module.resolve("tavikCreateWebEngine")))
            return create;
        tried << module.errorString();
    }
    qFatal("The web engine module cannot be loaded: %s", qPrintable(tried.join(QStringLiteral("; "))));
}

}

std::unique_ptr<WebEngine> createWebEngine(WebEngineClient& client, QWidget* parent)
{
    // As a function-local static, the module is looked up only on the first call.
    static const CreateEngine create = loadEngineModule();
    return std::unique_ptr<WebEngine>(create(client, parent));
}

}
