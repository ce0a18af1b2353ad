// The main screen's information control.
#include "BKViewController.h"

#include "InfoView/InfoViewController.h"

void BKViewController::infoClicked(QObject*)
{
    presentModalViewController(std::make_unique<InfoViewController>(), true);
}
