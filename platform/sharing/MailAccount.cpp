/*
 * Reads the outgoing mail account from three settings and says whether its server's host is a
 * loopback one.
 */
#include "platform/sharing/MailAccount.h"

#include "platform/core/Settings.h"
#include "platform/net/SecretTransport.h"

#include <QUrl>

namespace platform {

MailAccount MailAccount::fromSettings()
{
    return { Settings::string(QStringLiteral("smtpURL")), Settings::string(QStringLiteral("smtpUser")),
             Settings::string(QStringLiteral("mailFrom")) };
}

bool MailAccount::isLoopback() const
{
    return isLoopbackHost(QUrl(smtpURL).host());
}

}
