// The award entry's submission: the form's tests, the four requests and the one message.
#include "AwardSubmit/AwardSubmitViewController.h"

#include "Common.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/net/HttpRequest.h"
#include "platform/ui/Switch.h"

#include <QLineEdit>
#include <QUrl>

namespace {

// Prints a separator, then an excerpt of the response, or (null) when the request produced no
// response text.
void logResponse(const platform::HttpRequest& request)
{
    platform::logLine(QStringLiteral("=============================================================="));
    const std::optional<QString> text = request.responseString();
    platform::logLine(text ? platform::logExcerpt(*text) : QStringLiteral("(null)"));
}

}

// The tests run in a fixed order and the first failure wins, so a title with an empty description
// reports the description even if the email is bad too. The email only needs an '@' and a '.'
// somewhere, so "a.b@c" passes. An empty email is caught by its own earlier test.
std::optional<QString> AwardSubmitViewController::validationMessage(const EntryValues& values)
{
    if (values.title.isEmpty())
        return QStringLiteral("ERROR: タイトル/Title");
    if (values.description.isEmpty())
        return QStringLiteral("ERROR: 説明/Description");
    if (values.name.isEmpty())
        return QStringLiteral("ERROR: 名前/Name");
    if (values.email.isEmpty())
        return QStringLiteral("ERROR: Email");
    if (!values.email.contains(QLatin1Char('@')) || !values.email.contains(QLatin1Char('.')))
        return QStringLiteral("ERROR: Invalid Email");
    if (!values.agreePrivacy)
        return QStringLiteral("ERROR: プライバシー保護/Privacy");
    if (!values.agreeCopyright)
        return QStringLiteral("ERROR: 使用権/Copyright");
    return std::nullopt;
}

// No response text counts as failure. Otherwise, success means the fixed phrase appears anywhere
// in the text.
bool AwardSubmitViewController::isSuccessResponse(const std::optional<QString>& text) const
{
    return text && text->contains(QStringLiteral("ありがとうございました"));
}

// The form is copied into mEntryValues before the overlay starts uploadData(), so the upload reads
// only that copy and never the line edits or switches.
void AwardSubmitViewController::clickSubmit(QObject*)
{
    mEntryValues = { mTitleText->text(), mDescText->text(), mNameText->text(), mEmailText->text(),
                     mAgreePrivacySwitch->isOn(), mAgreeCopyrightSwitch->isOn(), fileName_ };
    HUD = platform::ProgressOverlay::createOver(view());
    HUD->setDimBackground(true);
    HUD->setDelegate(this);
    HUD->showWhileExecuting([this] { uploadData(); }, true);
}

void AwardSubmitViewController::uploadData()
{
    using platform::HttpRequest;
    const EntryValues& values = mEntryValues;
    // A failing form shows its message and returns before any request is made.
    if (const std::optional<QString> message = validationMessage(values)) {
        Common::message(*message);
        return;
    }
    const QUrl url(platform::Settings::string(QStringLiteral("awardFormURL")));

    // Each answer is left unread but for the last one: the service sets its cookies on the way.
    HttpRequest::requestWithURL(url)->startSynchronous();
    HttpRequest::formRequestWithURL(url)->startSynchronous();

    // In the entry page, __pid and __pageId name the page. The GIF goes as part c_q23 under the
    // fixed name Tavik.gif, and each answer goes under its own c_q key, with the value first and
    // the key second.
    auto entry = HttpRequest::formRequestWithURL(url);
    entry->addPostValue(QStringLiteral("2"), QStringLiteral("__pid"));
    entry->addPostValue(QStringLiteral("_start"), QStringLiteral("__pageId"));
    entry->addFile(values.fileName, QStringLiteral("Tavik.gif"), QStringLiteral("image/gif"), QStringLiteral("c_q23"));
    entry->addPostValue(values.title, QStringLiteral("c_q20"));
    entry->addPostValue(values.description, QStringLiteral("c_q21"));
    entry->addPostValue(values.name, QStringLiteral("c_q19"));
    entry->addPostValue(values.email, QStringLiteral("c_q10"));
    entry->addPostValue(QStringLiteral("0"), QStringLiteral("c_q18"));
    entry->addPostValue(QStringLiteral("0"), QStringLiteral("c_q22"));
    entry->addPostValue(QStringLiteral("確認"), QStringLiteral("_start"));
    // The call is synchronous, so the confirmation below is sent only after the entry's answer has
    // arrived.
    entry->startSynchronous();
    logResponse(*entry);

    auto confirmation = HttpRequest::formRequestWithURL(url);
    confirmation->addPostValue(QStringLiteral("2"), QStringLiteral("__pid"));
    confirmation->addPostValue(QStringLiteral("_confirm"), QStringLiteral("__pageId"));
    confirmation->addPostValue(QStringLiteral("登録"), QStringLiteral("confirm"));
    confirmation->startSynchronous();
    logResponse(*confirmation);

    // Only the confirmation's text decides the message; the entry's answer is logged but never
    // tested.
    Common::message(isSuccessResponse(confirmation->responseString()) ? QStringLiteral("Thank you.")
                                                                       : QStringLiteral("ERROR"));
}
