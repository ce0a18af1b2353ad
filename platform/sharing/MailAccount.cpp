#include "platform/sharing/MailAccount.h"

#include "platform/core/Settings.h"

#include <QUrl>
#include <arpa/inet.h>
#include <cstring>

namespace platform {

MailAccount MailAccount::fromSettings()
{
    return { Settings::string(QStringLiteral("smtpURL")), Settings::string(QStringLiteral("smtpUser")),
             Settings::string(QStringLiteral("mailFrom")) };
}

bool MailAccount::isLoopback() const
{
    const QString host = QUrl(smtpURL).host();
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QByteArray text = host.toLatin1();
    in_addr v4 {};
    if (inet_pton(AF_INET, text.constData(), &v4) == 1)
        return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6 {};
    if (inet_pton(AF_INET6, text.constData(), &v6) == 1)
        return std::memcmp(&v6, &in6addr_loopback, sizeof v6) == 0;
    return false;
}

}
