#pragma once

#include <QStringList>

namespace platform {

// The user's preferred languages, most preferred first. LANGUAGE (a colon list) when set, each
// entry as written with '_' turned into '-' and any codeset or modifier dropped ("ja_JP" gives
// "ja-JP"); otherwise the language code of LC_ALL, LC_MESSAGES or LANG ("ja_JP.UTF-8" gives "ja");
// "en" for C or POSIX or when nothing is set.
QStringList preferredLanguages();

}
