#pragma once

#include <QString>
#include <functional>

namespace platform {

class FacebookSession;

// What the stream-post dialog offers for posting.
struct FacebookStreamPost {
    QString userMessagePrompt;
    // JSON texts, as the service takes them.
    QString attachment;
    QString actionLinks;
    // The status text the user starts from.
    QString defaultStatus;
};

// The social-network SDK's dialogs: service pages in a sign-in page on the setting
// facebookDialogURL, each ending when a navigation (a redirect included) reaches the setting
// facebookRedirectURL, which is never loaded itself. Closing a dialog cancels it. A dialog that
// would carry the key or a token over plain http to another machine is not shown: `failed` gets
// why, for the user.
namespace FacebookDialogs {

using Failed = std::function<void(const QString& error)>;

// The login: the redirect carries "access_token" and "expires_in" in its fragment or query; a
// redirect without a token fails the login. `done` runs once the session has begun.
void showLogin(FacebookSession& session, std::function<void()> done, std::function<void()> cancelled, Failed failed);
// Posts to the user's stream.
void showStreamPost(FacebookSession& session, const FacebookStreamPost& post, std::function<void()> done,
    std::function<void()> cancelled, Failed failed);
// Asks the user for `permission` (such as "publish_stream").
void showPermission(FacebookSession& session, const QString& permission, std::function<void()> granted,
    std::function<void()> cancelled, Failed failed);

}

}
