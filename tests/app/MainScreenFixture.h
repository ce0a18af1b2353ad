#pragma once

#include "BKViewController.h"
#include "tests/support/TempHome.h"

#include <QImage>
#include <gtest/gtest.h>
#include <memory>

class QLabel;
namespace platform {
class Button;
class Slider;
class ImageView;
}

// A main screen controller over a fresh home, with its view loaded on demand.
class MainScreenTest : public ::testing::Test {
protected:
    testsupport::TempHome home;
    std::unique_ptr<BKViewController> controller;

    // Writes frame files thumb_<i>.jpg for each index (a real JPEG unless `valid` is false).
    void writeFrames(std::initializer_list<int> indexes, bool valid = true);
    void writeFrameRange(int first, int last);
    // Makes the controller and loads its view (which runs the start-up).
    BKViewController& load();

    template <typename T>
    T* control(const char* name) { return load().view()->findChild<T*>(QLatin1String(name)); }
    platform::Button* button(const char* name);
    QLabel* label(const char* name);
    platform::Slider* slider();
    platform::ImageView* preview();
    // Lets the program work until nothing is pending (at most 30 seconds).
    static void waitIdle();
};
