#pragma once

#include <QImage>
#include <QString>

class QWidget;

// Finding and touching controls the way a person would, for the automation.
namespace platform::ui {

// The root view of the topmost screen.
QWidget* topScreenView();
// A control of the top screen by object name, else by visible title; else any named control of
// the window. Null when nothing matches.
QWidget* findControl(const QString& nameOrTitle);
// Scrolls every scroll area that holds the control until the control shows in it, as a person
// would before touching it.
void scrollIntoView(QWidget* control);
// Whether a real touch at the control's centre would reach the control itself.
bool receivesTouches(QWidget* control);
// A press and release at the control's centre, delivered to whatever is really there.
void clickAtCentre(QWidget* control);
// The window as it looks, with open alerts drawn over it.
QImage screenshot();

}
