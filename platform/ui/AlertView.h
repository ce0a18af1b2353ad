#pragma once

#include <QDialog>
#include <QStringList>

class QLabel;

namespace platform {

class AlertView;

class AlertViewDelegate {
public:
    virtual ~AlertViewDelegate() = default;
    virtual void alertViewClickedButtonAtIndex(AlertView& alert, int buttonIndex) = 0;
};

// A message over the window with a cancel button (index 0) and further buttons (1, 2, ...).
// Once shown, the alert belongs to the window until a button dismisses it; the tapped index then
// goes to the delegate.
class AlertView : public QDialog {
    Q_OBJECT

public:
    // Makes an alert owned by the application's window; call show() to put it on screen.
    static AlertView* create(const QString& title, const QString& message, AlertViewDelegate* delegate,
        const QString& cancelButtonTitle, const QStringList& otherButtonTitles = {});

    QString title() const { return mTitle; }
    QString message() const { return mMessage; }
    QStringList buttonTitles() const { return mButtonTitles; }
    void clickButtonAtIndex(int index);

    // The alerts on screen, oldest first.
    static QList<AlertView*> visibleAlerts();

private:
    AlertView(QWidget* parent, const QString& title, const QString& message, AlertViewDelegate* delegate,
        QStringList buttonTitles);

    QString mTitle;
    QString mMessage;
    AlertViewDelegate* mDelegate;
    QStringList mButtonTitles;
    bool mAnswered { false };
};

}
