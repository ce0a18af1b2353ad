#include "BKAppDelegate.h"

#include "platform/pickers/PickerScriptSteps.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/Application.h"

int main(int argc, char** argv)
{
    platform::registerActionSheetScriptSteps();
    platform::registerPickerScriptSteps();
    return platform::applicationMain(argc, argv, [] { return std::make_unique<BKAppDelegate>(); });
}
