// The screen-shown hook, whose full behaviour arrives with the extraction.
#include "BKViewController.h"

void BKViewController::viewDidAppear(bool animated)
{
    platform::ViewController::viewDidAppear(animated);
}
