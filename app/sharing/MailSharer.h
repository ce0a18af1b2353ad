#pragma once

#include "platform/sharing/MailComposeViewController.h"
#include "platform/sharing/Sharer.h"

// The sharing toolkit's mail sharer: it fills the mail compose sheet from the item (body,
// attachment, To from the item's "toField", subject) and shows it over the main screen.
class MailSharer : public platform::Sharer, public platform::MailComposeViewControllerDelegate {
    Q_OBJECT

public:
    MailSharer();

    QString sharerTitle() const override;
    // The toolkit's send step for mail: no notices, the item checked, then the compose step.
    bool send() override;
    // The compose step.
    bool sendMail();

    void mailComposeControllerDidFinish(platform::MailComposeViewController& controller,
        platform::MailComposeResult result, const QString& error) override;
};
