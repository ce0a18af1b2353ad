#include "platform/ui/Application.h"

#include <QApplication>
#include <gtest/gtest.h>

// Every test binary runs inside a real application object, so main-thread hand-off, timers and
// widgets behave as in the program. ctest sets QT_QPA_PLATFORM=offscreen.
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    platform::prepareQtApplication();
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
