#pragma once

#include <QList>
#include <QSslCertificate>
#include <QString>

namespace platform {

// Whether `chain` (the server's certificate first) verifies for `host` against the certificates
// in the PEM file `caFile` alone, as a TLS client that trusts only them would see it: a chain
// that ends in one of them, each certificate in its validity period, the first one naming `host`
// (a name or an IP address). A file that cannot be read trusts nothing.
bool chainVerifiesAgainst(const QList<QSslCertificate>& chain, const QString& host, const QString& caFile);

}
