#pragma once

#include <QString>

namespace testsupport {

// A self-signed certificate for 127.0.0.1 and its key, made with the openssl tool, for a test's
// HTTPS server; the program trusts it only when the setting "caFile" names `certificate`.
struct TestCertificate {
    QString certificate;
    QString key;
    bool isValid() const { return !certificate.isEmpty(); }
};

// Writes cert.pem and key.pem into `folder`; an invalid result (after a recorded failure) when
// openssl fails.
TestCertificate makeTestCertificate(const QString& folder);

}
