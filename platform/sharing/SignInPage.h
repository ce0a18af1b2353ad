#pragma once

#include <QUrl>
#include <functional>

namespace platform {

// A service's sign-in page in a real web view, shown modally over the top screen with a close
// button (mCloseButton). When any navigation, a redirect included, leads to an address with the
// callback's scheme, host, port and path, nothing is loaded there: the page closes and `done`
// gets that address (the caller reads its query or fragment). Closing the page runs `cancelled`.
// Only the web view's loads count as pending work, so a script's `wait` returns once the page
// is idle.
class SignInPage {
public:
    static void present(const QUrl& start, const QUrl& callback, std::function<void(const QUrl& reached)> done,
        std::function<void()> cancelled);

    // Whether `url` is the callback address (its query and fragment aside).
    static bool leadsTo(const QUrl& url, const QUrl& callback);
};

}
