// The share actions and the share items they hand to the sharing toolkit.
#include "BKViewController.h"

#include "Common.h"
#include "LanguageChoice.h"
#include "platform/core/Files.h"
#include "platform/core/Settings.h"
#include "platform/sharing/Localization.h"
#include "platform/sharing/Sharer.h"
#include "sharing/FacebookSharer.h"
#include "sharing/GoogleReaderSharer.h"
#include "sharing/MailSharer.h"
#include "sharing/TwitterSharer.h"

namespace {

// The name and type under which every share item attaches the GIF's bytes, whatever mFileName is
// called on disk.
const QString kGifFileName = QStringLiteral("Tavik.gif");
const QString kGifMimeType = QStringLiteral("image/gif");

}

// Setting mJustFinished here makes the next viewDidAppear run checkFeedback once the sharer's
// screen has closed. The title and body take the download link from settings, and the body also
// adds the other-works link as HTML.
platform::ShareItem BKViewController::getShareItem()
{
    mJustFinished = true;
    // A file that is missing or unreadable gives an empty attachment, and sharing goes on.
    const QByteArray data = platform::files::readAll(mFileName).value_or(QByteArray());
    const QString downloadLink = platform::Settings::string(QStringLiteral("downloadLinkURL"));
    const QString title = localized(
        QStringLiteral("Check out my motion #gif Animation by #Tavik (Download: ") + downloadLink
            + QStringLiteral(") #App #iPhone! @Brackenmoor ===>"),
        QStringLiteral("#Tavik (ダウンロード ") + downloadLink
            + QStringLiteral(") アプリで作ったパラパラアニメ\u3000#gif #app #iPhone! @Brackenmoor ===>"));

    platform::ShareItem item = platform::ShareItem::file(data, kGifFileName, kGifMimeType, title);
    item.setText(QStringLiteral("<br/>\tDownload Tavik in App Store! - <a href=") + downloadLink + QStringLiteral(">")
        + downloadLink + QStringLiteral("</a> <br/><br/> <a href='")
        + platform::Settings::string(QStringLiteral("otherWorksURL")) + QStringLiteral("'>See Other works</a>"));
    return item;
}

// The submission item. Its recipient comes from settings and is passed as the custom value
// "toField", and its title is fixed rather than localized.
platform::ShareItem BKViewController::getShareItemForEmailUs()
{
    mJustFinished = true;
    const QByteArray data = platform::files::readAll(mFileName).value_or(QByteArray());
    platform::ShareItem item = platform::ShareItem::file(data, kGifFileName, kGifMimeType,
        QStringLiteral("Tavik Popular Page Submit Email"));
    item.setCustomValue(platform::Settings::string(QStringLiteral("popularMailbox")), QStringLiteral("toField"));

    const QString agreement = localized(
        QStringLiteral("I hereby agree that Brackenmoor LLC shall havethe right to use the above-mentioned work. "),
        QStringLiteral("Brackenmoor LLCが投稿作品の使用権をもつことをご了承ください。"));
    // fillFormat puts the localized agreement in place of %@.
    item.setText(platform::fillFormat(QStringLiteral("Check out my cool Tavik Animation! <br/>   %@"), { agreement }));
    return item;
}

void BKViewController::emailClicked(QObject*)
{
    // Each button builds a new item, so each share reads the GIF file again.
    platform::Sharer::shareItem<MailSharer>(getShareItem());
}

void BKViewController::twitterClicked(QObject*)
{
    platform::Sharer::shareItem<TwitterSharer>(getShareItem());
}

void BKViewController::emailUsClicked(QObject*)
{
    // The hint is shown before the mail sharer opens.
    Common::message(localized(QStringLiteral("Please select \"Actual Size\" when you send."),
        QStringLiteral("メールを送信する際、「実際のサイズ」を選択して下さい。")));
    platform::Sharer::shareItem<MailSharer>(getShareItemForEmailUs());
}

void BKViewController::googleClicked(QObject*)
{
    platform::Sharer::shareItem<GoogleReaderSharer>(getShareItem());
}

void BKViewController::facebookClicked(QObject*)
{
    platform::Sharer::shareItem<FacebookSharer>(getShareItem());
}
