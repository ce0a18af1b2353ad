// The screen-shown hook, whose extraction step arrives with the extraction work.
#include "BKViewController.h"

void BKViewController::viewDidAppear(bool animated)
{
    platform::ViewController::viewDidAppear(animated);
    if (mJustFinished)
        checkFeedback();
    mJustFinished = false;
}
