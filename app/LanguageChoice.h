#pragma once

#include <QString>

// Japanese exactly when the user's first preferred language is "ja" (case-sensitive, no prefix
// match); English otherwise. Asked anew at every text.
bool prefersJapanese();
QString localized(const QString& english, const QString& japanese);
