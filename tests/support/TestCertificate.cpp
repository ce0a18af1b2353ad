#include "tests/support/TestCertificate.h"

#include <QProcess>
#include <gtest/gtest.h>

namespace testsupport {

TestCertificate makeTestCertificate(const QString& folder)
{
    const TestCertificate made { folder + QStringLiteral("/cert.pem"), folder + QStringLiteral("/key.pem") };
    QProcess openssl;
    // Merged channels let readAll() show openssl's error text in the recorded failure.
    openssl.setProcessChannelMode(QProcess::MergedChannels);
    openssl.start(QStringLiteral("/usr/bin/openssl"),
                  { "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-days", "1",
                    "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1", "-keyout", made.key,
                    "-out", made.certificate });
    const bool finished = openssl.waitForFinished(60000);
    if (!finished || openssl.exitStatus() != QProcess::NormalExit || openssl.exitCode() != 0) {
        ADD_FAILURE() << "openssl could not make a test certificate: " << openssl.readAll().toStdString();
        return {};
    }
    return made;
}

}
