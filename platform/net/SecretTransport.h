#pragma once

#include <QUrl>

namespace platform {

// Whether a request that carries a password, token, key or signature may go to `url`:
// https anywhere, http only to loopback (127.0.0.0/8, ::1, localhost).
bool mayCarrySecrets(const QUrl& url);

}
