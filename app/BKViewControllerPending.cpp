// TEMPORARY: to be replaced by the real operations before commit.
#include "BKViewController.h"
void BKViewController::viewDidAppear(bool animated) { platform::ViewController::viewDidAppear(animated); }
void BKViewController::alertViewClickedButtonAtIndex(platform::AlertView&, int) {}
void BKViewController::checkAwardSwitch() {}
