#pragma once

#include <QString>
#include <QUrl>

namespace platform {

// The sharers' encoding of a value for a form body: a null value gives the empty text; otherwise
// "&amp;" becomes "&", every character that may not stand in a URL is percent-escaped as UTF-8,
// and then every "&" becomes "%26". Characters that may stand in a URL (the reserved ones such as
// "/", "?", "=") stay as they are, except "+", which a form body would read as a space.
QString percentEncodedValue(const QString& value);

// A whole address as one value: every character but the unreserved ones escaped.
QString percentEncodedURL(const QUrl& url);

}
