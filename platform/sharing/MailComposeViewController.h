#pragma once

#include "platform/sharing/MailMessage.h"
#include "platform/ui/ViewController.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QTextBrowser;

namespace platform {

class MailComposeViewController;

enum class MailComposeResult { Cancelled, Saved, Sent, Failed };

class MailComposeViewControllerDelegate {
public:
    virtual ~MailComposeViewControllerDelegate() = default;
    // The sheet is done; closing it is the delegate's job. `error` says why a Failed result failed.
    virtual void mailComposeControllerDidFinish(MailComposeViewController& controller, MailComposeResult result,
        const QString& error) = 0;
};

// The mail compose sheet: To, Subject, the body (shown as HTML when it is HTML), the attachments
// with their sizes, and Send, Save Draft and Cancel. Send goes out by SMTP through the account in
// the settings; without a configured account Send is not offered and the sheet says how to set
// one up. Save Draft keeps the mail as an .eml file; when it cannot, an alert says why and the
// sheet stays open. A mail being sent is kept as a draft until the server has taken it, so that a
// send that fails or is cut off by quitting leaves it there; a failed send's alert says where.
class MailComposeViewController : public ViewController {
    Q_OBJECT

public:
    MailComposeViewController();

    void setMailComposeDelegate(MailComposeViewControllerDelegate* delegate) { mDelegate = delegate; }
    void addAttachmentData(const QByteArray& data, const QString& mimeType, const QString& fileName);
    void setToRecipients(const QStringList& recipients);
    void setSubject(const QString& subject);
    void setMessageBody(const QString& body, bool isHTML);

    // The mail as the sheet holds it now (with what the user typed); From stays empty.
    MailMessage message() const;

protected:
    QWidget* loadView() override;
    void viewDidLoad() override;

private:
    void sendClicked();
    void saveDraftClicked();
    void cancelClicked();
    void sendFinished(bool sent, const QString& error);
    void finishWith(MailComposeResult result, const QString& error = {});
    void updateSendButton();
    void showAttachments();

    MailComposeViewControllerDelegate* mDelegate { nullptr };
    QStringList mTo;
    QString mSubject;
    QString mHtmlBody;
    QList<MailAttachment> mAttachments;
    bool mAccountConfigured { false };
    bool mFinished { false };

    QLineEdit* mToField { nullptr };
    QLineEdit* mSubjectField { nullptr };
    QTextBrowser* mBodyView { nullptr };
    QLabel* mAttachmentLabel { nullptr };
    QLabel* mAccountHint { nullptr };
    QLabel* mStatusLabel { nullptr };
    QPushButton* mSendButton { nullptr };
    QPushButton* mSaveDraftButton { nullptr };
    QPushButton* mCancelButton { nullptr };
};

}
