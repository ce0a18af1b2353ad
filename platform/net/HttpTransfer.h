#pragma once

#include "platform/net/HttpForm.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

#include <optional>

namespace platform {

class CookieShare;

using HttpHeaders = QList<QPair<QString, QString>>;

// Room for any page or answer of the services (a few kilobytes each), while the overall time
// limit that the cap implies stays near a minute; a request that expects less sets less.
inline constexpr qint64 defaultMaxResponseBytes = 1024 * 1024;

struct HttpTransferSetup {
    QUrl url;
    QByteArray method;
    HttpHeaders headers;
    const HttpForm* form = nullptr; // the body of a form request; null for a request without one
    int timeOutSeconds = 60; // the stall time; see TransferLimits
    // The most body bytes, as decoded, that the transfer keeps; past it the transfer stops and fails.
    qint64 maxResponseBytes = defaultMaxResponseBytes;
    CookieShare* cookies = nullptr;
    QByteArray caFile; // extra trusted certificates, PEM; empty for the system's authorities alone
};

struct HttpTransferResult {
    // Set when no response arrived; a description fit for the user, without secrets.
    std::optional<QString> error;
    int statusCode = 0;
    HttpHeaders headers;        // of the final response, after redirects
    QByteArray data;            // its body
    QByteArray contentType;
};

// Runs one HTTP exchange with curl on the calling thread and returns when it has ended: by itself,
// by one of its limits (see TransferLimits), or because the program stops all transfers.
HttpTransferResult performTransfer(const HttpTransferSetup& setup);

}
