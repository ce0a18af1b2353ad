/*
 * A tweet-writing screen. The text lives in mText until the view loads and in the editor
 * afterwards, and text() reads whichever applies. The counter shows limit() minus the text length,
 * is red when over, and is refreshed on each edit and on each attachment change. Both buttons end
 * in close(), which marks the form closed, dismisses it and hands the delegate back at most once.
 */
#include "platform/sharing/TwitterForm.h"

#include "platform/sharing/FormButton.h"
#include "platform/sharing/Localization.h"
#include "platform/sharing/ModalPresenter.h"
#include "platform/sharing/Sharer.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>
#include <utility>

namespace platform {

TwitterForm::TwitterForm() = default;

QString TwitterForm::text() const
{
    // Typing changes only the editor, never mText, so once loaded the editor is the one source.
    return isViewLoaded() ? mTextView->toPlainText() : mText;
}

void TwitterForm::setText(const QString& text)
{
    // Kept even when the view exists, so a view loaded later can be filled from it.
    mText = text;
    if (isViewLoaded())
        mTextView->setPlainText(text);
}

void TwitterForm::setHasAttachment(bool hasAttachment)
{
    mHasAttachment = hasAttachment;
    // Before loading there is no counter label; viewDidLoad shows the counter then.
    if (isViewLoaded())
        updateCounter();
}

QString TwitterForm::counterText() const
{
    // Counts UTF-16 units. With an attachment and 120 units, 115 - 120 gives "-5", shown as "Image
    // + -5".
    const QString left = QString::number(limit() - text().size());
    return mHasAttachment ? localizedString(QStringLiteral("Image + ")) + left : left;
}

bool TwitterForm::counterIsOver() const
{
    // Strictly above the limit, so exactly 140 units (or 115) is allowed.
    return text().size() > limit();
}

QWidget* TwitterForm::loadView()
{
    auto* view = new QWidget;
    view->setObjectName(QStringLiteral("twitterForm"));
    view->setAutoFillBackground(true);

    mCancelButton = makeFormButton(QStringLiteral("mCancelButton"), localizedString(QStringLiteral("Cancel")), view);
    auto* title = new QLabel(QStringLiteral("Twitter"), view);
    title->setObjectName(QStringLiteral("mTitleLabel"));
    title->setAlignment(Qt::AlignCenter);
    mSendButton = makeFormButton(QStringLiteral("mSendButton"), localizedString(QStringLiteral("Send to Twitter")), view);
    mTextView = new QTextEdit(view);
    mTextView->setObjectName(QStringLiteral("mTextView"));
    mTextView->setAcceptRichText(false);
    mCounterLabel = new QLabel(view);
    mCounterLabel->setObjectName(QStringLiteral("mCounterLabel"));
    mCounterLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    auto* topBar = new QHBoxLayout;
    topBar->addWidget(mCancelButton);
    topBar->addWidget(title, 1);
    auto* bottomBar = new QHBoxLayout;
    bottomBar->addWidget(mCounterLabel, 1);
    bottomBar->addWidget(mSendButton);
    auto* layout = new QVBoxLayout(view);
    layout->addLayout(topBar);
    layout->addWidget(mTextView, 1);
    layout->addLayout(bottomBar);

    connect(mTextView, &QTextEdit::textChanged, this, [this] { updateCounter(); });
    connect(mCancelButton, &QPushButton::clicked, this, [this] { cancelClicked(); });
    connect(mSendButton, &QPushButton::clicked, this, [this] { sendClicked(); });
    return view;
}

void TwitterForm::viewDidLoad()
{
    ViewController::viewDidLoad();
    // Fills the editor with text set before loading; the explicit updateCounter shows the counter
    // even if no change signal fires.
    mTextView->setPlainText(mText);
    updateCounter();
}

void TwitterForm::updateCounter()
{
    mCounterLabel->setText(counterText());
    mCounterLabel->setStyleSheet(counterIsOver() ? QStringLiteral("color: red;") : QString());
}

void TwitterForm::sendClicked()
{
    // Once closed, further clicks are ignored even if the view is still on screen during the
    // slide.
    if (mClosed)
        return;
    const QString status = text();
    // Length is checked before emptiness; after either alert the form stays open for editing.
    if (status.size() > limit()) {
        Sharer::showAlert(localizedString(QStringLiteral("Message is too long")),
            localizedString(QStringLiteral("Twitter posts can only be 140 characters in length.")));
        return;
    }
    if (status.isEmpty()) {
        Sharer::showAlert(localizedString(QStringLiteral("Message is empty")),
            localizedString(QStringLiteral("You must enter a message in order to post.")));
        return;
    }
    // Closed first, so that a form the delegate opens again shows over the screen below.
    if (TwitterFormDelegate* delegate = close())
        delegate->sendForm(*this);
}

void TwitterForm::cancelClicked()
{
    if (mClosed)
        return;
    if (TwitterFormDelegate* delegate = close())
        delegate->twitterFormCancelled(*this);
}

TwitterFormDelegate* TwitterForm::close()
{
    mClosed = true;
    // The screen goes once the slide has ended, so it is still there for the delegate.
    ModalPresenter::dismiss(this, true);
    // Clearing mDelegate means the delegate hears at most once; with no delegate set, none is
    // called.
    return std::exchange(mDelegate, nullptr);
}

}
