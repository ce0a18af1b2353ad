#pragma once

#include "platform/ui/ViewController.h"

#include <QList>
#include <QMap>
#include <QString>

class QLineEdit;

namespace platform {

class AuthorizationForm;

class AuthorizationFormDelegate {
public:
    virtual ~AuthorizationFormDelegate() = default;
    // Whether the values may be used; when not, the form stays open.
    virtual bool authorizationFormValidate(AuthorizationForm& form) = 0;
    // The values passed; the form has closed.
    virtual void authorizationFormSave(AuthorizationForm& form) = 0;
    // The form was closed without signing in.
    virtual void authorizationFormCancel(AuthorizationForm& form) = 0;
};

// A sign-in form of a service that takes a user name and a password: a caption, one line per
// field (a field is named by its label), "Cancel" and "Sign In" (or another title for it).
// A delegate that checks the values with the service answers "not yet" from validate, sets the
// form busy meanwhile, and closes it through the modal presenter once the sign-in has succeeded.
class AuthorizationForm : public ViewController {
    Q_OBJECT

public:
    struct Field {
        QString label;
        bool secure { false };
    };

    AuthorizationForm(QString caption, QList<Field> fields, AuthorizationFormDelegate* delegate);

    // What the user entered in the field labelled `label`.
    QString value(const QString& label) const;

    // The title of the button that sends the form; set it before the form shows.
    void setSubmitTitle(const QString& title) { mSubmitTitle = title; }
    // While busy the form takes no input.
    void setBusy(bool busy);

protected:
    QWidget* loadView() override;

private:
    void signInClicked();
    void cancelClicked();

    QString mCaption;
    QList<Field> mFields;
    AuthorizationFormDelegate* mDelegate;
    QString mSubmitTitle;
    QMap<QString, QLineEdit*> mEdits;
    QList<QWidget*> mControls;
    bool mClosed { false };
};

}
