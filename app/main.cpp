/*
 * Either stores the SMTP password read from input and exits, or registers the scripted automation
 * steps and runs the application with a BKAppDelegate.
 */
#include "BKAppDelegate.h"

#include "platform/pickers/PickerScriptSteps.h"
#include "platform/sharing/SharingAutomation.h"
#include "platform/sharing/SmtpPasswordCommand.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/Application.h"
#include "platform/ui/WebViewScriptSteps.h"

#include <cstring>

int main(int argc, char** argv)
{
    // Only this exact single argument takes the password path, which returns before anything is
    // registered.
    if (argc == 2 && std::strcmp(argv[1], "--set-smtp-password") == 0)
        return platform::storeSmtpPasswordFromInput();
    platform::registerActionSheetScriptSteps();
    platform::registerPickerScriptSteps();
    platform::registerSharingAutomation();
    platform::registerWebViewScriptSteps();
    return platform::applicationMain(argc, argv, [] { return std::make_unique<BKAppDelegate>(); });
}
