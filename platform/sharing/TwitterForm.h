#pragma once

#include "platform/ui/ViewController.h"

#include <QString>

class QLabel;
class QPushButton;
class QTextEdit;

namespace platform {

class TwitterForm;

class TwitterFormDelegate {
public:
    virtual ~TwitterFormDelegate() = default;
    // "Send to Twitter" with a text that fits; the form closes right after.
    virtual void sendForm(TwitterForm& form) = 0;
    // The cancel button: the form closes and nothing is sent.
    virtual void twitterFormCancelled(TwitterForm& form) = 0;
};

// The tweet form: the text, the characters left (the limit minus the text's length in UTF-16
// code units; "Image + " before it with an attachment; red below zero), a cancel button and
// "Send to Twitter". The limit is 140, 115 with an attachment.
class TwitterForm : public ViewController {
    Q_OBJECT

public:
    static constexpr int textLimit = 140;
    static constexpr int textLimitWithAttachment = 115;

    TwitterForm();

    void setDelegate(TwitterFormDelegate* delegate) { mDelegate = delegate; }
    QString text() const;
    void setText(const QString& text);
    bool hasAttachment() const { return mHasAttachment; }
    void setHasAttachment(bool hasAttachment);
    int limit() const { return mHasAttachment ? textLimitWithAttachment : textLimit; }

    // What the counter shows, and whether it shows in red.
    QString counterText() const;
    bool counterIsOver() const;

protected:
    QWidget* loadView() override;
    void viewDidLoad() override;

private:
    void updateCounter();
    void sendClicked();
    void cancelClicked();
    // Closes the form and hands back its delegate.
    TwitterFormDelegate* close();

    TwitterFormDelegate* mDelegate { nullptr };
    QString mText;
    bool mHasAttachment { false };
    bool mClosed { false };

    QTextEdit* mTextView { nullptr };
    QLabel* mCounterLabel { nullptr };
    QPushButton* mSendButton { nullptr };
    QPushButton* mCancelButton { nullptr };
};

}
