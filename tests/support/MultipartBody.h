#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace testsupport {

// One part of a multipart/form-data body as a server reads it.
struct FormPart {
    QString name;
    QString fileName; // empty for a text field
    QString contentType;
    QByteArray content;
};

// The parts of `body`, split by the boundary that `contentType` names; empty when it names none.
QList<FormPart> multipartParts(const QByteArray& body, const QString& contentType);

}
