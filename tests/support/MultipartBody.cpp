/*
 * Splits a multipart body by scanning from one boundary delimiter to the next. It reads each
 * part's headers with regular expressions and keeps the bytes after the blank line as the part's
 * content.
 */
#include "tests/support/MultipartBody.h"

#include <QRegularExpression>

namespace testsupport {

QList<FormPart> multipartParts(const QByteArray& body, const QString& contentType)
{
    const auto boundaryMatch = QRegularExpression(QStringLiteral("boundary=([^;]+)")).match(contentType);
    if (!boundaryMatch.hasMatch())
        return {};
    const QByteArray delimiter = "--" + boundaryMatch.captured(1).toLatin1();
    QList<FormPart> parts;
    qsizetype start = body.indexOf(delimiter);
    while (start >= 0) {
        start += delimiter.size();
        // Two dashes right after a delimiter mark the closing one, so parsing stops there.
        if (body.mid(start, 2) == "--")
            break;
        const qsizetype end = body.indexOf("\r\n" + delimiter, start);
        if (end < 0)
            break;
        const QByteArray raw = body.mid(start + 2, end - start - 2);
        const qsizetype split = raw.indexOf("\r\n\r\n");
        const QString headers = QString::fromUtf8(raw.left(split));
        FormPart part;
        // The leading space keeps this from matching inside filename=.
        part.name = QRegularExpression(QStringLiteral(" name=\"([^\"]*)\"")).match(headers).captured(1);
        part.fileName = QRegularExpression(QStringLiteral("filename=\"([^\"]*)\"")).match(headers).captured(1);
        part.contentType = QRegularExpression(QStringLiteral("Content-Type: ([^\r\n]*)")).match(headers).captured(1);
        part.content = raw.mid(split + 4);
        parts.append(part);
        // Backs up over the CRLF so that start sits on the next delimiter, which the loop then
        // steps past.
        start = end + 2;
    }
    return parts;
}

}
