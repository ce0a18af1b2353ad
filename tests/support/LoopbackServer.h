#pragma once

#include <QProcess>
#include <QStringList>
#include <QUrl>

namespace testsupport {

// The test HTTP server (loopback_server.py, or another script of the source tree that prints its
// port first) in a child process on 127.0.0.1, for one test.
class LoopbackServer {
public:
    explicit LoopbackServer(const QStringList& arguments = {},
                            const QString& script = QStringLiteral("tests/support/loopback_server.py"));
    ~LoopbackServer();
    bool isRunning() const { return mPort > 0; }
    QUrl url(const QString& pathAndQuery, const QString& scheme = QStringLiteral("http")) const;

private:
    QProcess mProcess;
    int mPort = 0;
};

}
