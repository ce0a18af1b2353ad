#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace platform {

// The charset parameter of a Content-Type value ("text/html; charset=Shift_JIS" gives "Shift_JIS"),
// empty when there is none.
QByteArray charsetOf(const QByteArray& contentType);

// The body decoded by the charset that the Content-Type declares. With no charset there, or one
// that is not known, by the page's own declaration (a byte-order mark or a <meta> charset); failing that, the body is read as UTF-8
// when it is valid UTF-8 and as Latin-1 otherwise. Absent when there is no body.
std::optional<QString> decodeResponseText(const QByteArray& body, const QByteArray& contentType);

}
