/*
 * Runs the mail compose sheet. Setters keep the recipients, subject, HTML body and attachments in
 * members and, once the view is loaded, in the widgets too; message() reads the edited fields back
 * when they exist. viewDidLoad shows Send only for a configured account and the setup hint
 * otherwise. Send saves a draft, disables the controls and passes the mail to SmtpTransport; the
 * result removes the draft or raises an alert, then finishWith reports to the delegate or
 * dismisses the sheet. After finishing, mFinished makes every button press a no-op.
 */
#include "platform/sharing/MailComposeViewController.h"

#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/sharing/FormButton.h"
#include "platform/sharing/MailAccount.h"
#include "platform/sharing/MailDrafts.h"
#include "platform/sharing/SmtpTransport.h"
#include "platform/ui/AlertView.h"

#include <QCoreApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace platform {
namespace {

// Only marked for translation here; it is translated at load time with the same context.
const char* const kAccountHint = QT_TRANSLATE_NOOP("MailComposeViewController",
    "No mail account is set up, so this mail can only be saved as a draft. To send mail, set "
    "smtpURL (such as smtp://mail.example.com:587), smtpUser and mailFrom in "
    "~/.config/tavik/settings.json, then store the account's password with "
    "\"tavik --set-smtp-password\".");

QStringList addressesIn(const QString& field)
{
    static const QRegularExpression separators(QStringLiteral("[,;]"));
    QStringList addresses;
    for (const QString& part : field.split(separators)) {
        if (const QString address = part.trimmed(); !address.isEmpty())
            addresses.append(address);
    }
    return addresses;
}

// Saves the mail as a draft. Addresses that cannot be written into a mail are left out (and
// logged), so that what the user wrote is kept all the same.
std::optional<QString> saveAsDraft(MailMessage message, QString* error)
{
    const qsizetype before = message.to.size();
    // message is a copy, so the filtering affects only the draft and not the caller's mail.
    message.to.removeIf([](const QString& address) { return !isValidMailAddress(address); });
    if (message.to.size() != before)
        logLine(QStringLiteral("The draft leaves out %1 address(es) that are not valid").arg(before - message.to.size()));
    return MailDrafts::save(message, error);
}

void logKeptAsDraft(const QString& path)
{
    logLine(QStringLiteral("Mail kept as a draft: %1").arg(path));
}

void tellFailure(const QString& title, const QString& message)
{
    AlertView::create(title, message, nullptr, QCoreApplication::translate("MailComposeViewController", "OK"))->show();
}

// A send that failed closes the sheet all the same; this alert says so, and where the mail went.
void tellNotSent(const QString& error, const std::optional<QString>& draft, const QString& draftError)
{
    // The alert always says the mail was not sent, then either where the draft is or why it could
    // not be kept.
    const QString kept = draft
        ? QCoreApplication::translate("MailComposeViewController", "It was kept as a draft in %1.").arg(*draft)
        : QCoreApplication::translate("MailComposeViewController", "It could not be kept as a draft either: %1").arg(draftError);
    tellFailure(QCoreApplication::translate("MailComposeViewController", "Mail Not Sent"),
        QCoreApplication::translate("MailComposeViewController", "The mail could not be sent: %1").arg(error)
            + QStringLiteral("\n\n") + kept);
}

}

MailComposeViewController::MailComposeViewController() = default;

void MailComposeViewController::addAttachmentData(const QByteArray& data, const QString& mimeType, const QString& fileName)
{
    mAttachments.append({ fileName, mimeType, data });
    if (isViewLoaded())
        showAttachments();
}

void MailComposeViewController::setToRecipients(const QStringList& recipients)
{
    mTo = recipients;
    if (isViewLoaded())
        mToField->setText(mTo.join(QStringLiteral(", ")));
}

void MailComposeViewController::setSubject(const QString& subject)
{
    mSubject = subject;
    if (isViewLoaded())
        mSubjectField->setText(mSubject);
}

void MailComposeViewController::setMessageBody(const QString& body, bool isHTML)
{
    // Plain text is escaped and its line breaks become <br/>. For example, "a<b\nc" becomes
    // "a&lt;b<br/>c".
    mHtmlBody = isHTML ? body : body.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br/>"));
    if (isViewLoaded())
        mBodyView->setHtml(mHtmlBody);
}

MailMessage MailComposeViewController::message() const
{
    MailMessage message;
    // Once loaded, the user's edits in the fields win over the values given to the setters. The
    // body view only displays, so the body always comes from mHtmlBody.
    message.to = isViewLoaded() ? addressesIn(mToField->text()) : mTo;
    message.subject = isViewLoaded() ? mSubjectField->text() : mSubject;
    message.htmlBody = mHtmlBody;
    message.attachments = mAttachments;
    return message;
}

QWidget* MailComposeViewController::loadView()
{
    auto* view = new QWidget;
    view->setObjectName(QStringLiteral("mailCompose"));
    view->setAutoFillBackground(true);

    mCancelButton = makeFormButton(QStringLiteral("mailCancel"), QCoreApplication::translate("MailComposeViewController", "Cancel"), view);
    mSendButton = makeFormButton(QStringLiteral("mailSend"), QCoreApplication::translate("MailComposeViewController", "Send"), view);
    mSaveDraftButton = makeFormButton(QStringLiteral("mailSaveDraft"), QCoreApplication::translate("MailComposeViewController", "Save Draft"), view);
    auto* title = new QLabel(QCoreApplication::translate("MailComposeViewController", "New Message"), view);
    title->setObjectName(QStringLiteral("mailTitle"));
    title->setAlignment(Qt::AlignCenter);

    mToField = new QLineEdit(view);
    mToField->setObjectName(QStringLiteral("mailTo"));
    mSubjectField = new QLineEdit(view);
    mSubjectField->setObjectName(QStringLiteral("mailSubject"));
    mBodyView = new QTextBrowser(view);
    mBodyView->setObjectName(QStringLiteral("mailBody"));
    // Links in the body do not navigate, so a click cannot replace the mail in the view.
    mBodyView->setOpenLinks(false);
    mAttachmentLabel = new QLabel(view);
    mAttachmentLabel->setObjectName(QStringLiteral("mailAttachment"));
    mAttachmentLabel->setWordWrap(true);
    mAccountHint = new QLabel(QCoreApplication::translate("MailComposeViewController", kAccountHint), view);
    mAccountHint->setObjectName(QStringLiteral("mailAccountHint"));
    mAccountHint->setWordWrap(true);
    mStatusLabel = new QLabel(view);
    mStatusLabel->setObjectName(QStringLiteral("mailStatus"));

    auto* topBar = new QHBoxLayout;
    topBar->addWidget(mCancelButton);
    topBar->addWidget(title, 1);
    topBar->addWidget(mSendButton);
    auto* fields = new QFormLayout;
    fields->addRow(QCoreApplication::translate("MailComposeViewController", "To:"), mToField);
    fields->addRow(QCoreApplication::translate("MailComposeViewController", "Subject:"), mSubjectField);
    auto* bottomBar = new QHBoxLayout;
    bottomBar->addWidget(mStatusLabel, 1);
    bottomBar->addWidget(mSaveDraftButton);

    auto* layout = new QVBoxLayout(view);
    layout->addLayout(topBar);
    layout->addLayout(fields);
    layout->addWidget(mBodyView, 1);
    layout->addWidget(mAttachmentLabel);
    layout->addWidget(mAccountHint);
    layout->addLayout(bottomBar);

    connect(mCancelButton, &QPushButton::clicked, this, [this] { cancelClicked(); });
    connect(mSendButton, &QPushButton::clicked, this, [this] { sendClicked(); });
    connect(mSaveDraftButton, &QPushButton::clicked, this, [this] { saveDraftClicked(); });
    connect(mToField, &QLineEdit::textChanged, this, [this] { updateSendButton(); });
    return view;
}

void MailComposeViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    mAccountConfigured = MailAccount::fromSettings().isConfigured();
    // Without an account the sheet can only save drafts; sendClicked also checks the flag.
    mSendButton->setHidden(!mAccountConfigured);
    mAccountHint->setHidden(mAccountConfigured);
    // Setters called before loading only stored their values, so they are copied into the widgets
    // here.
    mToField->setText(mTo.join(QStringLiteral(", ")));
    mSubjectField->setText(mSubject);
    mBodyView->setHtml(mHtmlBody);
    showAttachments();
    updateSendButton();
}

void MailComposeViewController::showAttachments()
{
    QStringList lines;
    for (const MailAttachment& attachment : std::as_const(mAttachments)) {
        lines.append(QStringLiteral("%1 (%2)").arg(attachment.fileName,
            QLocale::c().formattedDataSize(attachment.data.size(), 1, QLocale::DataSizeTraditionalFormat)));
    }
    mAttachmentLabel->setText(lines.join(QLatin1Char('\n')));
    mAttachmentLabel->setHidden(lines.isEmpty());
}

void MailComposeViewController::updateSendButton()
{
    // Enabled whenever at least one address remains after splitting; validity is not checked here.
    mSendButton->setEnabled(!addressesIn(mToField->text()).isEmpty());
}

void MailComposeViewController::sendClicked()
{
    if (!mAccountConfigured || mFinished)
        return;
    const MailMessage outgoing = message();
    if (outgoing.to.isEmpty())
        return;
    // The controls stay disabled, since the sheet finishes whatever the result.
    for (QWidget* control : std::initializer_list<QWidget*> { mSendButton, mSaveDraftButton, mCancelButton, mToField, mSubjectField })
        control->setEnabled(false);
    mStatusLabel->setText(QCoreApplication::translate("MailComposeViewController", "Sending…"));
    // The draft is written before the mail goes and taken away once it has gone, so that a send
    // cut off by quitting, or by anything else, leaves the mail among the drafts.
    QString draftError;
    const std::optional<QString> draft = saveAsDraft(outgoing, &draftError);
    // The callback may run after this controller is gone. Draft cleanup and the alert still
    // happen; only sendFinished is skipped.
    QPointer<MailComposeViewController> self(this);
    SmtpTransport::send(outgoing, [self, draft, draftError](const MailSendResult& result) {
        // A sent mail takes its draft away, and a failed removal is only logged. An unsent one
        // keeps the draft and tells the user.
        if (result.sent && draft && !files::remove(*draft))
            logLine(QStringLiteral("The draft of a sent mail cannot be removed: %1").arg(*draft));
        if (!result.sent) {
            if (draft)
                logKeptAsDraft(*draft);
            tellNotSent(result.error, draft, draftError);
        }
        if (self)
            self->sendFinished(result.sent, result.error);
    });
}

void MailComposeViewController::sendFinished(bool sent, const QString& error)
{
    mStatusLabel->clear();
    // A failed send closes the sheet as well, with Failed and the transport's error.
    finishWith(sent ? MailComposeResult::Sent : MailComposeResult::Failed, error);
}

void MailComposeViewController::saveDraftClicked()
{
    if (mFinished)
        return;
    QString error;
    const std::optional<QString> draft = saveAsDraft(message(), &error);
    if (!draft) {
        // The sheet stays open, so that what the user wrote is not lost with it.
        tellFailure(QCoreApplication::translate("MailComposeViewController", "Draft Not Saved"),
            QCoreApplication::translate("MailComposeViewController", "The draft could not be saved: %1").arg(error));
        return;
    }
    logKeptAsDraft(*draft);
    // The sheet closes only once the draft is written.
    finishWith(MailComposeResult::Saved);
}

void MailComposeViewController::cancelClicked()
{
    // Cancelling after a send or save has finished does nothing.
    if (!mFinished)
        finishWith(MailComposeResult::Cancelled);
}

void MailComposeViewController::finishWith(MailComposeResult result, const QString& error)
{
    mFinished = true;
    // With a delegate the sheet leaves its closing to it; without one it dismisses itself.
    if (mDelegate)
        mDelegate->mailComposeControllerDidFinish(*this, result, error);
    else
        dismissModalViewControllerAnimated(true);
}

}
