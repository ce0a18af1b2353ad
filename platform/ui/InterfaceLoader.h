#pragma once

#include <QHash>
#include <QString>
#include <functional>

class QObject;
class QWidget;

namespace platform {

class TableViewDataSource;
class TableViewDelegate;

// What a controller hands the interface loader: where each outlet goes (by object name), what
// each action name does, and who serves each table view. A control names its action in the
// interface file with the dynamic property "action".
class InterfaceBinding {
public:
    using Action = std::function<void(QObject* sender)>;

    template <typename T>
    void outlet(const QString& name, T*& field)
    {
        mOutlets.insert(name, [&field](QObject* object) {
            field = qobject_cast<T*>(object);
            return field != nullptr;
        });
    }
    void action(const QString& name, Action action) { mActions.insert(name, std::move(action)); }
    // Makes the table view `name` of the file ask `dataSource` and tell `delegate` (not owned).
    void tableView(const QString& name, TableViewDataSource* dataSource, TableViewDelegate* delegate);

private:
    friend QWidget* loadInterfaceFile(const QString& name, const InterfaceBinding& binding);
    QHash<QString, std::function<bool(QObject*)>> mOutlets;
    QHash<QString, std::function<bool(QObject*)>> mConnections;
    QHash<QString, Action> mActions;
};

// Lets interface files use a widget class of another platform library (by its class name there).
using InterfaceClassFactory = std::function<QWidget*(QWidget* parent)>;
void registerInterfaceClass(const QString& className, InterfaceClassFactory make);

// Loads the interface file `name` from the application's bundle (:/ui/<name>.ui), binds its
// outlets and actions, and returns its root view. A missing outlet or action is logged.
QWidget* loadInterfaceFile(const QString& name, const InterfaceBinding& binding);

}
