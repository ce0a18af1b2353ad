#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QString>
#include <functional>

class QWidget;

// The automation's picture of the screen as JSON: the screens from bottom to top with every
// named control, then open alerts and any part that other platform pieces add (sheet, ...).
namespace platform::ui {

QByteArray dumpJson();
QJsonValue describeControl(QWidget* control);
// Adds a top-level section to every dump (for example "sheet"); the function answers null
// when it has nothing to show.
void registerDumpSection(const QString& key, std::function<QJsonValue()> section);

}
