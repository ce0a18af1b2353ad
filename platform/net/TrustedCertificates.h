#pragma once

#include <curl/curl.h>

#include <QByteArray>

namespace platform {

// Makes `easy` trust the certificates in the PEM file at `caFile` in addition to the system's
// own authorities (verification itself stays on). `caFile` must outlive the transfer.
CURLcode trustExtraCertificates(CURL* easy, const QByteArray& caFile);

}
