/*
 * Shares an item by filling a mail compose sheet from it and presenting that sheet; the share ends
 * once the sheet reports any result, or at once if it cannot be shown.
 */
#include "sharing/MailSharer.h"

#include "platform/sharing/Localization.h"
#include "platform/sharing/ModalPresenter.h"

MailSharer::MailSharer()
    : platform::Sharer(QStringLiteral("MailSharer"))
{
}

QString MailSharer::sharerTitle() const
{
    return platform::localizedString(QStringLiteral("Email"));
}

bool MailSharer::send()
{
    setQuiet(true);
    if (!validateItem())
        return false;
    return sendMail();
}

bool MailSharer::sendMail()
{
    auto sheet = std::make_unique<platform::MailComposeViewController>();
    sheet->setMailComposeDelegate(this);

    // The body is HTML: the item's text, two line breaks, then the localized "Attached:" line with
    // the title.
    const QString body = item().text() + QStringLiteral("<br/><br/>")
        + platform::fillFormat(platform::localizedString(QStringLiteral("Attached: %@")), { item().title() });
    sheet->addAttachmentData(item().data(), item().mimeType(), item().fileName());

    const QString to = item().customValueForKey(QStringLiteral("toField"));
    // A recipient is set only when the item carries a "toField" value.
    if (!to.isNull())
        sheet->setToRecipients({ to });

    sheet->setSubject(item().title());
    sheet->setMessageBody(body, true);

    // If the sheet cannot be presented the share finishes at once; true is returned either way.
    if (!platform::ModalPresenter::present(std::move(sheet), true))
        finish();
    return true;
}

void MailSharer::mailComposeControllerDidFinish(platform::MailComposeViewController& controller,
    platform::MailComposeResult, const QString&)
{
    // The result and error are ignored: every outcome dismisses the sheet and ends the share.
    platform::ModalPresenter::dismiss(&controller, true);
    finish();
}
