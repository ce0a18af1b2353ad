#pragma once

#include "platform/ui/ViewController.h"

#include <QList>
#include <QMap>
#include <QString>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace platform {

// A sharer's login form: a title, one labelled field per credential and the buttons "Login" and
// "Cancel". Each field is named by its label, so the automation can type into it. The form only
// collects: what to do with the values is the owner's.
class LoginFormViewController : public ViewController {
    Q_OBJECT

public:
    struct Field {
        QString label;
        bool secure { false };
    };

    LoginFormViewController(QString title, QList<Field> fields);

    // Told with every field's text when "Login" is tapped.
    std::function<void(const QMap<QString, QString>& values)> onLogin;
    std::function<void()> onCancel;

    // While busy the form takes no input.
    void setBusy(bool busy);

protected:
    QWidget* loadView() override;

private:
    void loginClicked();

    QString mTitle;
    QList<Field> mFields;
    QList<QLineEdit*> mEdits;
    QPushButton* mLoginButton { nullptr };
    QPushButton* mCancelButton { nullptr };
    bool mBusy { false };
};

}
