/*
 * Decides whether a host counts as reachable without sending anything. The name is resolved, and
 * for each address found a UDP socket is connected, which only asks the kernel for a route; the
 * first address with a route answers yes. Empty names and names under ".invalid" are refused
 * before any lookup.
 */
#include "platform/net/Reachability.h"

#include <memory>
#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

namespace platform {
namespace {

struct AddrInfoDeleter {
    void operator()(addrinfo* info) const { freeaddrinfo(info); }
};

struct FileDescriptor {
    explicit FileDescriptor(int descriptor)
        : fd(descriptor)
    {
    }
    ~FileDescriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int fd;
};

bool isReservedInvalid(const QString& host)
{
    const QString lower = host.toLower();
    return lower == QLatin1String("invalid") || lower.endsWith(QLatin1String(".invalid"))
        || lower.endsWith(QLatin1String(".invalid."));
}

// Connecting a UDP socket only asks the kernel for a route; nothing goes on the wire.
bool hasRoute(const addrinfo& address)
{
    // FileDescriptor closes the socket on each return, and its copying is deleted so no descriptor
    // is closed twice.
    const FileDescriptor socket(::socket(address.ai_family, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    if (socket.fd < 0)
        return false;
    return ::connect(socket.fd, address.ai_addr, address.ai_addrlen) == 0;
}

}

bool Reachability::isHostReachable(const QString& hostName)
{
    if (hostName.isEmpty() || isReservedInvalid(hostName))
        return false;
    addrinfo hints {};
    hints.ai_family = AF_UNSPEC;
    // Asking for datagram sockets alone keeps each address to a single entry in the list.
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    // Any port will do for a route; the service's port is of no interest here.
    if (getaddrinfo(hostName.toUtf8().constData(), "443", &hints, &found) != 0)
        return false;
    // Owned from here, the list is freed on both the early true and the final false.
    const std::unique_ptr<addrinfo, AddrInfoDeleter> addresses(found);
    for (const addrinfo* address = found; address; address = address->ai_next) {
        if (hasRoute(*address))
            return true;
    }
    return false;
}

bool Reachability::isURLReachable(const QUrl& url)
{
    return isHostReachable(url.host());
}

}
