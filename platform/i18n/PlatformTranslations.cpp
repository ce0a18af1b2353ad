/*
 * Keeps at most one platform translator installed, held by a function-local static so it lives
 * until replaced. Each call first removes the old one. It then tries each language in order, as an
 * exact resource name: the full tag with '_' for '-', then its base language.
 */
#include "platform/i18n/PlatformTranslations.h"

#include <QCoreApplication>
#include <QFile>
#include <QTranslator>
#include <memory>

namespace platform {
namespace {

std::unique_ptr<QTranslator>& installed()
{
    static std::unique_ptr<QTranslator> translator;
    return translator;
}

}

QString installPlatformTranslations(const QStringList& languages)
{
    // Removed from the application before being deleted, so no dangling translator stays
    // installed.
    if (installed()) {
        QCoreApplication::removeTranslator(installed().get());
        installed().reset();
    }
    for (const QString& language : languages) {
        // "pt-BR" tries tavik_platform_pt_BR.qm, then tavik_platform_pt.qm; "en-GB" stops at once
        // on its base "en".
        const QString base = language.section(QLatin1Char('-'), 0, 0);
        if (base == QLatin1String("en"))
            return {};
        for (const QString& name : { QString(language).replace(QLatin1Char('-'), QLatin1Char('_')), base }) {
            // Exact names only: QTranslator's own fall-back would also strip "_JP" and the like.
            const QString file = QStringLiteral(":/i18n/tavik_platform_%1.qm").arg(name);
            auto translator = std::make_unique<QTranslator>();
            if (QFile::exists(file) && translator->load(file)) {
                QCoreApplication::installTranslator(translator.get());
                installed() = std::move(translator);
                return name;
            }
        }
    }
    return {};
}

}
