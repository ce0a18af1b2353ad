#include "BKAppDelegate.h"

#include "platform/ui/Application.h"

int main(int argc, char** argv)
{
    return platform::applicationMain(argc, argv, [] { return std::make_unique<BKAppDelegate>(); });
}
