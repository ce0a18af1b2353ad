// Operations whose full behaviour arrives with the extraction and the feedback prompt.
#include "BKViewController.h"

void BKViewController::viewDidAppear(bool animated)
{
    platform::ViewController::viewDidAppear(animated);
}

void BKViewController::alertViewClickedButtonAtIndex(platform::AlertView&, int)
{
}
