#pragma once

#include "platform/sharing/ShareItem.h"

#include <QList>
#include <QObject>
#include <QString>
#include <memory>

namespace platform {

// One share through one service. The class-level shareItem<Kind>(item) makes a sharer of that
// kind, hands it the item and starts at once: sign-in first where the service needs one, then
// straight to send() or through the sharer's own form (show()). From then on the toolkit keeps
// the sharer until it calls finish(); nothing comes back to the caller.
//
// A sharer reports how the send goes through sendDidStart / sendDidFinish / sendDidFailWithError
// / sendDidFailShouldRelogin, which the toolkit shows as a notice or an alert unless the sharer
// is quiet.
class Sharer : public QObject {
    Q_OBJECT

public:
    ~Sharer() override;

    template <typename Kind>
    static void shareItem(const ShareItem& item)
    {
        start(std::make_unique<Kind>(), item);
    }

    // The sharers whose share has not ended yet.
    static QList<Sharer*> active();

    // The kind's name, as recorded among the recently used sharers.
    QString kind() const { return mKind; }
    // The service's name for the user ("Email", "Twitter").
    virtual QString sharerTitle() const = 0;

    const ShareItem& item() const { return mItem; }
    ShareItem& item() { return mItem; }
    void setItem(const ShareItem& item) { mItem = item; }

    // Sign-in: a service that needs one answers whether it is signed in and, when not, signs the
    // user in and then calls authorizationDidFinish.
    virtual bool isAuthorized() { return true; }
    virtual void promptAuthorization() { authorizationDidFinish(true); }
    // A successful sign-in starts the share again; a failed one ends it.
    void authorizationDidFinish(bool success);

    // Starts (or restarts) the share.
    void share();
    virtual bool shouldAutoShare() const { return true; }
    // The sharer's own form; without one it sends at once.
    virtual void show() { tryToSend(); }
    // Sends when online; offline, the item goes into the offline queue, the "Offline" alert
    // tells the user and the share ends.
    void tryToSend();
    // The address send() talks to: the machine counts as online when its host is reachable.
    // Without one (the default) the sharer always counts as online.
    virtual QUrl serviceURL() const { return {}; }
    bool isOnline() const;
    // Starts sending; false when nothing was started.
    virtual bool send() = 0;
    // What happens when send() started nothing: the share ends.
    virtual void sendDidNotStart() { finish(); }

    // Whether the item can be shared at all: a link item needs its address, a text item its
    // text, an image item its picture and a file item its data.
    virtual bool validateItem() const;

    bool isQuiet() const { return mQuiet; }
    void setQuiet(bool quiet) { mQuiet = quiet; }

    // "Saving to <title>" while the send runs.
    void sendDidStart();
    // "Saved!", and the share ends.
    void sendDidFinish();
    // An "Error" alert with the description (or a general one), and the share ends.
    void sendDidFailWithError(const QString& description = {});
    // The service refused the stored sign-in: an alert, then a new sign-in.
    void sendDidFailShouldRelogin();

    // Ends the share: the toolkit lets go of the sharer.
    void finish();

    // The toolkit's alerts: a title, a message and a "Close" button.
    static void showAlert(const QString& title, const QString& message);
    // The alert for a share that cannot go out without a connection.
    void showOfflineAlert() const;

protected:
    explicit Sharer(QString kind);

private:
    static void start(std::unique_ptr<Sharer> sharer, const ShareItem& item);

    QString mKind;
    ShareItem mItem;
    bool mQuiet { false };
    bool mFinished { false };
};

}
