/*
 * Builds a login sheet with Cancel and Login in a top bar and one line edit per field, and hands
 * the entered values to the owner's callbacks. mEdits is filled in the same order as mFields, so
 * loginClicked pairs them by index. mBusy blocks both buttons' actions even before the view
 * exists, and setBusy also disables the widgets once they are loaded.
 */
#include "platform/sharing/LoginFormViewController.h"

#include "platform/sharing/Localization.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace platform {

LoginFormViewController::LoginFormViewController(QString title, QList<Field> fields)
    : mTitle(std::move(title))
    , mFields(std::move(fields))
{
}

QWidget* LoginFormViewController::loadView()
{
    auto* view = new QWidget;
    view->setObjectName(QStringLiteral("loginForm"));
    view->setAutoFillBackground(true);

    mCancelButton = new QPushButton(localizedString(QStringLiteral("Cancel")), view);
    mCancelButton->setObjectName(QStringLiteral("mCancelButton"));
    mCancelButton->setAutoDefault(false);
    mLoginButton = new QPushButton(localizedString(QStringLiteral("Login")), view);
    mLoginButton->setObjectName(QStringLiteral("mLoginButton"));
    mLoginButton->setAutoDefault(false);
    auto* title = new QLabel(mTitle, view);
    title->setObjectName(QStringLiteral("mTitleLabel"));
    title->setAlignment(Qt::AlignCenter);

    auto* topBar = new QHBoxLayout;
    topBar->addWidget(mCancelButton);
    topBar->addWidget(title, 1);
    topBar->addWidget(mLoginButton);

    auto* form = new QFormLayout;
    for (const Field& field : std::as_const(mFields)) {
        auto* edit = new QLineEdit(view);
        edit->setObjectName(field.label);
        if (field.secure)
            edit->setEchoMode(QLineEdit::Password);
        form->addRow(localizedString(field.label), edit);
        mEdits.append(edit);
    }

    auto* layout = new QVBoxLayout(view);
    layout->addLayout(topBar);
    layout->addLayout(form);
    layout->addStretch(1);

    connect(mLoginButton, &QPushButton::clicked, this, [this] { loginClicked(); });
    connect(mCancelButton, &QPushButton::clicked, this, [this] {
        // Cancel is ignored while busy, and does nothing when the owner set no callback.
        if (!mBusy && onCancel)
            onCancel();
    });
    return view;
}

void LoginFormViewController::setBusy(bool busy)
{
    mBusy = busy;
    // Before loadView the buttons are still null, so only the flag is kept.
    if (!isViewLoaded())
        return;
    for (QLineEdit* edit : std::as_const(mEdits))
        edit->setEnabled(!busy);
    mLoginButton->setEnabled(!busy);
    mCancelButton->setEnabled(!busy);
}

void LoginFormViewController::loginClicked()
{
    if (mBusy || !onLogin)
        return;
    QMap<QString, QString> values;
    // The pairing by index relies on loadView having made exactly one edit per field, in order.
    // Values are keyed by the untranslated label, and a repeated label keeps the last field's
    // text.
    for (qsizetype i = 0; i < mFields.size(); ++i)
        values.insert(mFields.at(i).label, mEdits.at(i)->text());
    onLogin(values);
}

}
