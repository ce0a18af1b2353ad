#pragma once

#include <QString>

class QPushButton;
class QWidget;

namespace platform {

// A push button of the sharing screens: named for the automation, never a default button (so
// Return in a text field does not press it).
QPushButton* makeFormButton(const QString& name, const QString& title, QWidget* parent);

}
