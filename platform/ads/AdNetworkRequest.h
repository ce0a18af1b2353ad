#pragma once

#include <QStringList>

namespace platform {

// What a banner of the second ad network asks its server for.
class AdNetworkRequest {
public:
    static AdNetworkRequest request() { return {}; }
    // Devices, by identifier, for which the network serves test ads.
    void setTestDevices(const QStringList& devices) { mTestDevices = devices; }
    const QStringList& testDevices() const { return mTestDevices; }

private:
    QStringList mTestDevices;
};

}
