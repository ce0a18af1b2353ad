/*
 * Turns a MailMessage into MIME text, and first checks that its addresses and attachment types
 * cannot break that text. problem() does the checking; toMime() writes the headers and then one
 * multipart/mixed body. Plain ASCII header values are folded at blanks to stay within 78
 * characters, and any other value becomes UTF-8 base64 encoded words. The HTML part and every
 * attachment go out in base64 lines of 76 characters. Attachment names become quoted parameters,
 * or percent-encoded UTF-8 when quoting cannot carry them.
 */
#include "platform/sharing/MailMessage.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QUuid>

namespace platform {
namespace {

constexpr qsizetype lineLimit = 78;

// Only space through tilde counts as printable, so tabs, line breaks and every non-ASCII character
// send a value down the encoded path.
bool isPrintableAscii(const QString& text)
{
    for (QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() > 0x7e)
            return false;
    }
    return true;
}

// "Name: value" folded before blanks so that lines stay within the limit where a blank allows;
// a continuation line always carries more than blanks.
QByteArray foldedAscii(const QByteArray& name, const QByteArray& value)
{
    QByteArray out = name + ": ";
    qsizetype lineStart = 0;
    qsizetype from = 0;
    while (from < value.size()) {
        qsizetype next = from + 1;
        // A piece runs up to the next blank that has a non-blank after it, so a run of blanks
        // stays with the word before it and a fold comes just before the last blank; "a  b" gives
        // the pieces "a " and " b".
        while (next < value.size() && !(value[next] == ' ' && next + 1 < value.size() && value[next + 1] != ' '))
            ++next;
        const QByteArray piece = value.mid(from, next - from);
        // The length of the current line includes "Name: " on the first line. The first piece is
        // never moved, so a single word longer than the limit still goes out whole; textHeader
        // then falls back to encoded words.
        if (from > 0 && out.size() - lineStart + piece.size() > lineLimit) {
            out += "\r\n";
            lineStart = out.size();
        }
        out += piece;
        from = next;
    }
    return out + "\r\n";
}

// RFC 2047 encoded words (UTF-8, base64), one per line, each holding whole characters only so
// that every word decodes on its own. 42 bytes make a 68-character word, which keeps even the
// first line ("Subject: " + word) within 78 characters.
QByteArray encodedWords(const QByteArray& name, const QString& value)
{
    constexpr qsizetype maxBytes = 42;
    QList<QByteArray> chunks { QByteArray() };
    const QList<uint> codePoints = value.toUcs4();
    for (uint codePoint : codePoints) {
        const char32_t one[] = { char32_t(codePoint) };
        const QByteArray bytes = QString::fromUcs4(one, 1).toUtf8();
        // A character's UTF-8 bytes (1 to 4) start a new chunk when they would take the current
        // one past 42 bytes, so no character is split across two words.
        if (chunks.last().size() + bytes.size() > maxBytes)
            chunks.append(QByteArray());
        chunks.last() += bytes;
    }
    QByteArray out = name + ":";
    for (qsizetype i = 0; i < chunks.size(); ++i)
        out += (i == 0 ? " " : "\r\n ") + QByteArray("=?UTF-8?B?") + chunks[i].toBase64() + "?=";
    return out + "\r\n";
}

QByteArray textHeader(const QByteArray& name, const QString& value)
{
    // Plain text containing "=?" could be read back as an encoded word, so such values are encoded
    // as well.
    const bool plain = isPrintableAscii(value) && !value.contains(QLatin1String("=?"));
    if (value.isEmpty())
        return name + ":\r\n";
    if (plain) {
        const QByteArray folded = foldedAscii(name, value.toLatin1());
        bool fits = true;
        // Splitting on '\n' leaves each line's '\r' in place, hence the limit plus one; the empty
        // piece after the last break always fits.
        for (const QByteArray& line : folded.split('\n'))
            fits = fits && line.size() <= lineLimit + 1;
        if (fits)
            return folded;
    }
    return encodedWords(name, value);
}

QByteArray base64Lines(const QByteArray& data)
{
    const QByteArray encoded = data.toBase64();
    QByteArray out;
    out.reserve(encoded.size() + encoded.size() / 76 * 2 + 2);
    // 100 bytes encode to 136 characters, which become a line of 76 and a line of 60, each ending
    // in CRLF; empty data gives no lines at all.
    for (qsizetype at = 0; at < encoded.size(); at += 76)
        out += encoded.mid(at, 76) + "\r\n";
    return out;
}

// name="value" for plain names, RFC 2231 name*=UTF-8''percent-encoding for the rest.
QByteArray parameter(const QByteArray& name, const QString& value)
{
    // A quote or a backslash would need escaping inside a quoted string, so it takes the
    // percent-encoded form along with non-ASCII text; "café.pdf" becomes
    // filename*=UTF-8''caf%C3%A9.pdf.
    if (isPrintableAscii(value) && !value.contains(QLatin1Char('"')) && !value.contains(QLatin1Char('\\')))
        return name + "=\"" + value.toLatin1() + "\"";
    return name + "*=UTF-8''" + value.toUtf8().toPercentEncoding();
}

bool isValidMimeType(const QString& type)
{
    // A type and a subtype of token characters joined by a single slash; a blank, a semicolon or a
    // line break is refused, since each would add a parameter or end the header.
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9!#$&^_.+-]+/[A-Za-z0-9!#$&^_.+-]+$"));
    return pattern.match(type).hasMatch();
}

}

bool isValidMailAddress(const QString& address)
{
    // Anchored to the whole text: "$" alone would also match before a final line break.
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral(R"([A-Za-z0-9.!#$%&'*+/=?^_`{|}~-]+@[A-Za-z0-9.-]+)")));
    return pattern.match(address).hasMatch();
}

QString MailMessage::problem() const
{
    // An empty sender is allowed. Only the first bad address is reported, and simplified() keeps
    // any line break in it out of the sentence.
    if (!from.isEmpty() && !isValidMailAddress(from))
        return QStringLiteral("The sender address \"%1\" is not a valid mail address.").arg(from.simplified());
    for (const QString& address : to) {
        if (!isValidMailAddress(address))
            return QStringLiteral("The address \"%1\" is not a valid mail address.").arg(address.simplified());
    }
    for (const MailAttachment& attachment : attachments) {
        if (!isValidMimeType(attachment.mimeType))
            return QStringLiteral("The attachment \"%1\" has no valid type.").arg(attachment.fileName.simplified());
    }
    return QString();
}

QByteArray MailMessage::toMime() const
{
    // A fresh boundary is made for every message. It contains '_', which the base64 alphabet
    // lacks, so no line of a base64 part can match it.
    const QByteArray boundary = "=_tavik_" + QUuid::createUuid().toByteArray(QUuid::Id128);
    // The text after '@' names the Message-ID's domain: "user@host" gives "host", and an empty
    // sender gives "localhost".
    const QString domain = from.section(QLatin1Char('@'), 1);

    QByteArray out;
    if (!from.isEmpty())
        out += "From: " + from.toLatin1() + "\r\n";
    if (!to.isEmpty())
        out += foldedAscii("To", to.join(QStringLiteral(", ")).toLatin1());
    out += textHeader("Subject", subject);
    out += "Date: " + QDateTime::currentDateTime().toString(Qt::RFC2822Date).toLatin1() + "\r\n";
    out += "Message-ID: <" + QUuid::createUuid().toByteArray(QUuid::WithoutBraces) + "@"
        + (domain.isEmpty() ? QByteArray("localhost") : domain.toLatin1()) + ">\r\n";
    out += "MIME-Version: 1.0\r\n";
    out += "Content-Type: multipart/mixed;\r\n boundary=\"" + boundary + "\"\r\n";
    out += "\r\n";

    // The HTML part is always written, even for an empty body.
    out += "--" + boundary + "\r\n";
    out += "Content-Type: text/html; charset=UTF-8\r\n";
    out += "Content-Transfer-Encoding: base64\r\n\r\n";
    out += base64Lines(htmlBody.toUtf8());
    for (const MailAttachment& attachment : attachments) {
        out += "--" + boundary + "\r\n";
        out += "Content-Type: " + attachment.mimeType.toLatin1() + ";\r\n " + parameter("name", attachment.fileName) + "\r\n";
        out += "Content-Disposition: attachment;\r\n " + parameter("filename", attachment.fileName) + "\r\n";
        out += "Content-Transfer-Encoding: base64\r\n\r\n";
        out += base64Lines(attachment.data);
    }
    out += "--" + boundary + "--\r\n";
    return out;
}

}
