#pragma once

#include <QProcess>
#include <QStringList>
#include <QUrl>

namespace testsupport {

// A test HTTP server in a child process on 127.0.0.1, for one test: loopback_server.py, or
// another script of tests/support that prints its port first.
class LoopbackServer {
public:
    explicit LoopbackServer(const QStringList& arguments = {}, const QString& script = QStringLiteral("loopback_server.py"));
    ~LoopbackServer();
    bool isRunning() const { return mPort > 0; }
    QUrl url(const QString& pathAndQuery, const QString& scheme = QStringLiteral("http")) const;

private:
    QProcess mProcess;
    int mPort = 0;
};

}
