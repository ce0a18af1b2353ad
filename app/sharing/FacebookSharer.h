#pragma once

#include "platform/sharing/FacebookDialogs.h"
#include "platform/sharing/FacebookSession.h"
#include "platform/sharing/Sharer.h"

#include <memory>

// The sharing toolkit's Facebook sharer: it signs in through the SDK's login dialog with the
// application's key and secret (a sign-in stored by an earlier login is used while it lasts) and
// posts link and text items through the stream-post dialog. A file item posts nothing.
class FacebookSharer : public platform::Sharer, public platform::FacebookSessionDelegate {
    Q_OBJECT

public:
    FacebookSharer();
    ~FacebookSharer() override;

    QString sharerTitle() const override;
    bool isAuthorized() override;
    void promptAuthorization() override;
    // YES in every case: no further form is needed.
    bool send() override;

    // Forgets the stored sign-in.
    static void logout();

    void sessionDidLogin(platform::FacebookSession& session) override;

private:
    // What the stream-post dialog offers for a link or text item, with the action link
    // "Get <appName>" that leads to appWebAddress.
    static platform::FacebookStreamPost streamPost(const platform::ShareItem& item);
    static std::unique_ptr<platform::FacebookSession> openSession(platform::FacebookSessionDelegate* delegate);
    void showStreamPost();
    // What a dialog that cannot be shown reports: the failure alert, and the share ends.
    platform::FacebookDialogs::Failed failureReport();

    std::unique_ptr<platform::FacebookSession> mSession;
};
