/*
 * Adds automation steps that act on the picker at the top of the key window. Each step answers an
 * error sentence, or an empty string on success. Every step finds the picker by casting the
 * window's last screen to the picker type it needs. Library paths go through `resolveLibraryPath`
 * before the picker sees them. Registration also adds a dump section that describes whichever
 * picker is on top.
 */
#include "platform/pickers/PickerScriptSteps.h"

#include "platform/pickers/ImagePickerController.h"
#include "platform/pickers/PhotoLibraryScan.h"
#include "platform/pickers/PhotoPickerController.h"
#include "platform/ui/ScriptRunner.h"
#include "platform/ui/UiDump.h"
#include "platform/ui/Window.h"

namespace platform {
namespace {

// Answers null without a key window or with no screens; otherwise the last screen, taken as the
// top one.
ViewController* topScreen()
{
    Window* window = Window::keyWindow();
    if (!window || window->screens().isEmpty())
        return nullptr;
    return window->screens().last();
}

// Null unless the top screen is a `T`, so a picker covered by another screen is not found.
template <typename T>
T* openPicker()
{
    return qobject_cast<T*>(topScreen());
}

// A picker that is open but uses the camera is refused here. The checks run in order: an open
// picker, then a library file, then a movie.
QString pickVideo(const QStringList& args)
{
    // The rest of the line is the one path, spaces and all.
    const QString name = args.join(QLatin1Char(' '));
    if (name.isEmpty())
        return QStringLiteral("pick-video needs one file of the photo library");
    auto* picker = openPicker<ImagePickerController>();
    if (!picker || picker->sourceType() == ImagePickerController::SourceType::Camera)
        return QStringLiteral("no movie picker is open");
    const QString path = resolveLibraryPath(name);
    if (path.isEmpty())
        return QStringLiteral("%1 is not a file of the photo library").arg(name);
    if (!picker->chooseMovie(path))
        return QStringLiteral("%1 is not a movie of the photo library").arg(name);
    picker->useMovie();
    return {};
}

// Every argument is resolved before any photo is marked, so one unknown file leaves the picker
// untouched.
QString pickPhotos(const QStringList& args)
{
    if (args.isEmpty())
        return QStringLiteral("pick-photos needs files of the photo library");
    auto* picker = openPicker<PhotoPickerController>();
    if (!picker)
        return QStringLiteral("no photo picker is open");
    QStringList paths;
    for (const QString& arg : args) {
        const QString path = resolveLibraryPath(arg);
        if (path.isEmpty())
            return QStringLiteral("%1 is not a file of the photo library").arg(arg);
        paths.append(path);
    }
    return picker->pickPhotos(paths);
}

// Only the exact single argument "cancel" is accepted. The photo picker is tried before the movie
// picker.
QString pick(const QStringList& args)
{
    if (args != QStringList { QStringLiteral("cancel") })
        return QStringLiteral("pick knows only: pick cancel");
    if (auto* photos = openPicker<PhotoPickerController>()) {
        photos->cancelImagePicker();
        return {};
    }
    if (auto* movies = openPicker<ImagePickerController>()) {
        movies->cancel();
        return {};
    }
    return QStringLiteral("no picker is open");
}

QString record(const QStringList& args)
{
    bool ok = false;
    const double seconds = args.value(0).toDouble(&ok);
    if (args.size() != 1 || !ok || seconds <= 0)
        return QStringLiteral("record needs a number of seconds");
    auto* picker = openPicker<ImagePickerController>();
    if (!picker || picker->sourceType() != ImagePickerController::SourceType::Camera)
        return QStringLiteral("no camera is open");
    if (!picker->recordAndUse(seconds))
        return QStringLiteral("the camera is not ready to record");
    return {};
}

}

void registerPickerScriptSteps()
{
    ScriptRunner::registerStep(QStringLiteral("pick-video"), pickVideo);
    ScriptRunner::registerStep(QStringLiteral("pick-photos"), pickPhotos);
    ScriptRunner::registerStep(QStringLiteral("pick"), pick);
    ScriptRunner::registerStep(QStringLiteral("record"), record);
    // The section is null when no picker is on top.
    ui::registerDumpSection(QStringLiteral("picker"), []() -> QJsonValue {
        if (auto* photos = openPicker<PhotoPickerController>())
            return photos->describe();
        if (auto* movies = openPicker<ImagePickerController>())
            return movies->describe();
        return QJsonValue::Null;
    });
}

}
