/*
 * Allows secrets over https to any host and over plain http only to loopback hosts.
 */
#include "platform/net/SecretTransport.h"

#include <arpa/inet.h>
#include <netinet/in.h>

namespace platform {
namespace {

bool isLoopbackHost(const QString& host)
{
    const QString lower = host.toLower();
    if (lower == QLatin1String("localhost") || lower == QLatin1String("localhost."))
        return true;
    const QByteArray text = lower.toLatin1();
    in_addr v4 {};
    if (inet_pton(AF_INET, text.constData(), &v4) == 1)
        return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6 {};
    if (inet_pton(AF_INET6, text.constData(), &v6) == 1)
        return IN6_IS_ADDR_LOOPBACK(&v6);
    return false;
}

}

bool mayCarrySecrets(const QUrl& url)
{
    // Invalid URLs and URLs without a host never qualify, whatever the scheme.
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return true;
    return scheme == QLatin1String("http") && isLoopbackHost(url.host());
}

}
