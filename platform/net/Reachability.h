#pragma once

#include <QString>
#include <QUrl>

namespace platform {

class Reachability {
public:
    // "Online": the host name resolves and the machine has a route to one of its addresses
    // (a connected UDP socket, no packet sent). Blocking, short; call from any thread.
    // A host under ".invalid" never resolves.
    static bool isHostReachable(const QString& hostName);
    // Whether the host of `url` is reachable.
    static bool isURLReachable(const QUrl& url);
};

}
