/*
 * Builds a sign-in form's widgets when the view loads and routes its two buttons to the delegate.
 * loadView makes one line edit per field, keyed by label in mEdits for value() and listed with
 * both buttons in mControls for setBusy. "Sign In" asks the delegate to validate first. Only when
 * validation passes, or on cancel, the form marks itself closed, dismisses through the modal
 * presenter and then tells the delegate, so any later click does nothing.
 */
#include "platform/sharing/AuthorizationForm.h"

#include "platform/sharing/FormButton.h"
#include "platform/sharing/Localization.h"
#include "platform/sharing/ModalPresenter.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace platform {

AuthorizationForm::AuthorizationForm(QString caption, QList<Field> fields, AuthorizationFormDelegate* delegate)
    : mCaption(std::move(caption))
    , mFields(std::move(fields))
    , mDelegate(delegate)
    , mSubmitTitle(localizedString(QStringLiteral("Sign In")))
{
}

QString AuthorizationForm::value(const QString& label) const
{
    // mEdits is filled only by loadView, so before the view exists, or for a label no field has,
    // this answers an empty string.
    const QLineEdit* edit = mEdits.value(label);
    return edit ? edit->text() : QString();
}

QWidget* AuthorizationForm::loadView()
{
    auto* view = new QWidget;
    view->setObjectName(QStringLiteral("authorizationForm"));
    view->setAutoFillBackground(true);
    auto* cancel = makeFormButton(QStringLiteral("mCancelButton"), localizedString(QStringLiteral("Cancel")), view);
    auto* signIn = makeFormButton(QStringLiteral("mSignInButton"), mSubmitTitle, view);
    auto* caption = new QLabel(mCaption, view);
    caption->setObjectName(QStringLiteral("mCaptionLabel"));
    caption->setWordWrap(true);

    auto* fields = new QFormLayout;
    for (const Field& field : std::as_const(mFields)) {
        auto* edit = new QLineEdit(view);
        edit->setObjectName(field.label);
        if (field.secure)
            edit->setEchoMode(QLineEdit::Password);
        fields->addRow(localizedString(field.label), edit);
        // With two fields of the same label the later edit replaces the earlier one here, so
        // value() reads the last of them.
        mEdits.insert(field.label, edit);
        mControls.append(edit);
    }
    // The buttons join the field edits, so setBusy(true) freezes the whole form, Cancel included.
    mControls.append({ cancel, signIn });
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cancel);
    buttons->addStretch(1);
    buttons->addWidget(signIn);
    auto* layout = new QVBoxLayout(view);
    layout->addWidget(caption);
    layout->addLayout(fields);
    layout->addStretch(1);
    layout->addLayout(buttons);

    connect(cancel, &QPushButton::clicked, this, [this] { cancelClicked(); });
    connect(signIn, &QPushButton::clicked, this, [this] { signInClicked(); });
    return view;
}

void AuthorizationForm::setBusy(bool busy)
{
    for (QWidget* control : std::as_const(mControls))
        control->setEnabled(!busy);
}

void AuthorizationForm::signInClicked()
{
    // A failed validation leaves mClosed false and the form open, so the user can correct the
    // values and press again.
    if (mClosed || !mDelegate->authorizationFormValidate(*this))
        return;
    // The flag is set before dismissing and calling the delegate, so a second click arriving
    // meanwhile cannot save or cancel twice.
    mClosed = true;
    ModalPresenter::dismiss(this, true);
    mDelegate->authorizationFormSave(*this);
}

void AuthorizationForm::cancelClicked()
{
    if (mClosed)
        return;
    mClosed = true;
    ModalPresenter::dismiss(this, true);
    mDelegate->authorizationFormCancel(*this);
}

}
