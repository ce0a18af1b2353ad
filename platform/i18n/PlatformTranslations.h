#pragma once

#include <QStringList>

namespace platform {

// The platform's own screens (pickers, the trim screen, the mail sheet, their standard buttons
// and the alerts they raise) in the user's language, as a phone's system screens are. The texts
// are written in English with QCoreApplication::translate("ScreenClass", "Text") (or tr() in a
// Q_OBJECT class; interface files are translated by their loader); their translations live in
// platform/i18n/tavik_platform_<language>.ts and are compiled into the binary.
//
// Installs the translation for the first of `languages` that has one, replacing any installed
// before; an English entry ("en", "en-GB", ...) met first means English. Answers the language
// used ("ja", ...), or an empty string for English.
QString installPlatformTranslations(const QStringList& languages);

}
