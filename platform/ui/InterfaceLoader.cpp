/*
 * Builds widget trees from .ui files in the application's resources and wires them to a
 * controller's InterfaceBinding. The loader subclass maps the platform's class names, and then
 * classes registered at run time, to constructors, and leaves all other names to QUiLoader. After
 * loading, each outlet and table-view binding is matched by object name, and each widget carrying
 * an "action" property is connected to the action of that name. Every mismatch is logged, and
 * loading goes on.
 */
#include "platform/ui/InterfaceLoader.h"

#include "platform/core/Log.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/WebView.h"

#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QUiLoader>
#include <optional>

namespace platform {
namespace {

// A function-local static makes the registry exist on first use, whichever static initializer
// calls registerInterfaceClass first.
QHash<QString, InterfaceClassFactory>& registeredClasses()
{
    static QHash<QString, InterfaceClassFactory> classes;
    return classes;
}

class Loader : public QUiLoader {
public:
    QWidget* createWidget(const QString& className, QWidget* parent, const QString& name) override
    {
        QWidget* widget = nullptr;
        // Built-in names are checked before the registry, so registering one of these names
        // changes nothing.
        if (className == QLatin1String("platform::Button"))
            widget = new Button(parent);
        else if (className == QLatin1String("platform::Slider"))
            widget = new Slider(parent);
        else if (className == QLatin1String("platform::ImageView"))
            widget = new ImageView(parent);
        else if (className == QLatin1String("platform::Switch"))
            widget = new Switch(parent);
        else if (className == QLatin1String("platform::TableView"))
            widget = new TableView(parent);
        else if (className == QLatin1String("platform::TableViewCell"))
            widget = new TableViewCell(parent);
        else if (className == QLatin1String("platform::WebView"))
            widget = new WebView(parent);
        else if (className == QLatin1String("platform::ActivityIndicatorView"))
            widget = new ActivityIndicatorView(parent);
        else if (const auto made = registeredClasses().constFind(className); made != registeredClasses().constEnd())
            widget = (*made)(parent);
        else
            return QUiLoader::createWidget(className, parent, name);
        // The base createWidget names the widgets it makes itself. The ones made here need the
        // name set so that outlet lookup by object name finds them.
        widget->setObjectName(name);
        return widget;
    }
};

// Our interfaces hold only Qt's own widgets and ours. QUiLoader loads Qt Designer's plugins as it
// is made, and those would bring the browser engine and Qt Quick (tens of MB) into every start, so
// it is made while Qt looks for plugins nowhere.
class PluginFreeLoader {
public:
    PluginFreeLoader()
        : mPaths(QCoreApplication::libraryPaths())
    {
        // With no library paths, QUiLoader finds no plugin directories while it is constructed.
        // The paths are restored right afterwards, so later plugin loading in the application is
        // unaffected.
        QCoreApplication::setLibraryPaths({});
        mLoader.emplace();
        QCoreApplication::setLibraryPaths(mPaths);
    }

    Loader& operator*() { return *mLoader; }
    Loader* operator->() { return &*mLoader; }

private:
    QStringList mPaths;
    // std::optional lets the loader be constructed inside the constructor body, after the paths
    // are cleared, instead of in the member initializer list.
    std::optional<Loader> mLoader;
};

void connectAction(QWidget* control, const InterfaceBinding::Action& action)
{
    // A Slider is tested before the button case and is connected through valueChangedByUser, not
    // through every value change. Any other widget with an action is only logged.
    if (auto* slider = qobject_cast<Slider*>(control))
        QObject::connect(slider, &Slider::valueChangedByUser, slider, [slider, action] { action(slider); });
    else if (auto* button = qobject_cast<QAbstractButton*>(control))
        QObject::connect(button, &QAbstractButton::clicked, button, [button, action] { action(button); });
    else
        logLine(QStringLiteral("Interface: %1 cannot send an action").arg(control->objectName()));
}

}

void registerInterfaceClass(const QString& className, InterfaceClassFactory make)
{
    registeredClasses().insert(className, std::move(make));
}

void InterfaceBinding::tableView(const QString& name, TableViewDataSource* dataSource, TableViewDelegate* delegate)
{
    // The binder returns false for a widget that is not a TableView, and loadInterfaceFile then
    // logs it as a missing outlet.
    mConnections.insert(name, [dataSource, delegate](QObject* object) {
        auto* table = qobject_cast<TableView*>(object);
        if (table) {
            table->setDataSource(dataSource);
            table->setDelegate(delegate);
        }
        return table != nullptr;
    });
}

QWidget* loadInterfaceFile(const QString& name, const InterfaceBinding& binding)
{
    // Example: the name "login" reads ":/ui/login.ui".
    QFile file(QStringLiteral(":/ui/%1.ui").arg(name));
    PluginFreeLoader loader;
    QWidget* root = nullptr;
    if (file.open(QIODevice::ReadOnly))
        root = loader->load(&file);
    // A file that cannot be opened and a failed parse both end here. An empty QWidget is returned,
    // so the caller never gets null.
    if (!root) {
        logLine(QStringLiteral("Interface file %1 cannot be loaded: %2").arg(name, loader->errorString()));
        return new QWidget;
    }

    // Outlets and table-view connections go through one pass, because both map an object name to a
    // binder that reports whether the object fits.
    for (const auto* links : { &binding.mOutlets, &binding.mConnections }) {
        for (auto it = links->begin(); it != links->end(); ++it) {
            // The root is compared by its own name, because findChild searches only its
            // descendants.
            QObject* object = root->objectName() == it.key() ? root : root->findChild<QObject*>(it.key());
            if (!object || !it.value()(object))
                logLine(QStringLiteral("Interface file %1 has no outlet %2 of the expected kind").arg(name, it.key()));
        }
    }
    // Only descendants of the root are scanned, so an action property on the root itself is not
    // connected.
    for (QWidget* control : root->findChildren<QWidget*>()) {
        const QString actionName = control->property("action").toString();
        if (actionName.isEmpty())
            continue;
        const auto action = binding.mActions.constFind(actionName);
        if (action == binding.mActions.constEnd())
            logLine(QStringLiteral("Interface file %1: no action %2 for %3").arg(name, actionName, control->objectName()));
        else
            connectAction(control, *action);
    }
    return root;
}

}
