/*
 * Tests installPlatformTranslations. It walks the preferred languages in order and installs the
 * first one with a translation, returning its code; a regional tag such as ja-JP uses its
 * language's translation. It returns "" when nothing matches or an English entry comes first. Each
 * install replaces the one before, so a case after Japanese sees English again.
 */
#include "platform/i18n/PlatformTranslations.h"
#include "platform/sharing/MailComposeViewController.h"
#include "tests/support/TempHome.h"

#include <QCoreApplication>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

QString cancelOfThePicker()
{
    return QCoreApplication::translate("ImagePickerController", "Cancel");
}

TEST(PlatformTranslations, TheFirstPreferredLanguageWithATranslationWinsAndEnglishStopsTheSearch)
{
    struct Case {
        QStringList languages;
        const char* used;
        const char* cancel;
    };
    const Case cases[] = {
        { { "ja" }, "ja", "キャンセル" },
        { { "ja-JP", "en" }, "ja", "キャンセル" },
        { { "fr", "ja" }, "ja", "キャンセル" },
        { { "en-GB", "ja" }, "", "Cancel" },
        { { "fr" }, "", "Cancel" },
        { {}, "", "Cancel" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.languages.join(':').toStdString());
        EXPECT_EQ(platform::installPlatformTranslations(c.languages), c.used);
        EXPECT_EQ(cancelOfThePicker(), c.cancel);
    }
}

TEST(PlatformTranslations, TheMailSheetSpeaksJapanese)
{
    testsupport::TempHome home;
    platform::installPlatformTranslations({ "ja" });
    platform::MailComposeViewController sheet;
    QWidget* view = sheet.view();
    EXPECT_EQ(view->findChild<QPushButton*>("mailCancel")->text(), "キャンセル");
    EXPECT_EQ(view->findChild<QPushButton*>("mailSend")->text(), "送信");
    EXPECT_EQ(view->findChild<QPushButton*>("mailSaveDraft")->text(), "下書き保存");
    // English is put back so that tests run later in the same process see untranslated text.
    platform::installPlatformTranslations({ "en" });
}

}
