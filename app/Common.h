#pragma once

#include <QString>

// The alert helper: a message without a title and a single "OK".
class Common {
public:
    static void message(const QString& text);
};
