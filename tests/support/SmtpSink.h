#pragma once

#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// The aiosmtpd server of smtp_sink.py, on 127.0.0.1 at a free port, for one test.
class SmtpSink {
public:
    enum class Answer { Everything, NothingAfterTheMail };

    // With an empty user the server takes mail without AUTH. NothingAfterTheMail: it keeps each
    // mail as usual, then never answers the end of its data.
    SmtpSink(const QString& user = {}, const QString& password = {}, Answer answer = Answer::Everything);
    ~SmtpSink();
    quint16 port() const { return mPort; }
    // The received messages, in order, as smtp_sink.py describes them.
    QList<QJsonObject> messages() const;

    // A message file described by the same parser.
    static QJsonObject parse(const QString& path);

private:
    QTemporaryDir mFolder;
    QProcess mProcess;
    quint16 mPort = 0;
};
