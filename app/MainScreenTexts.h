#pragma once

#include <QString>
#include <vector>

// The English and Japanese texts of the main screen's labels and buttons, in the order they are set.
struct MainScreenText {
    const char* outlet;
    bool isButton;
    QString english;
    QString japanese;
};

const std::vector<MainScreenText>& mainScreenTexts();
