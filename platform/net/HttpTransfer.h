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

// Room for any page of the services; a request that expects a small answer sets less.
inline constexpr qint64 defaultMaxResponseBytes = 16 * 1024 * 1024;

struct HttpTransferSetup {
    QUrl url;
    QByteArray method;
    HttpHeaders headers;
    const HttpForm* form = nullptr; // the body of a form request; null for a request without one
    int timeOutSeconds = 60;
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

// Runs one HTTP exchange with curl on the calling thread and returns when it has ended.
HttpTransferResult performTransfer(const HttpTransferSetup& setup);

}
