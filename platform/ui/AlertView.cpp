/*
 * An alert dialog parented to the key window. create puts the cancel title first when given, then
 * the others, and the constructor makes one button per title that reports its index.
 * clickButtonAtIndex answers once: it closes the dialog, then tells the delegate. visibleAlerts
 * scans the top-level widgets for shown, unanswered alerts.
 */
#include "platform/ui/AlertView.h"

#include "platform/ui/Window.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace platform {

AlertView* AlertView::create(const QString& title, const QString& message, AlertViewDelegate* delegate,
    const QString& cancelButtonTitle, const QStringList& otherButtonTitles)
{
    QStringList buttons;
    // Tests isNull rather than isEmpty, so an empty but non-null title still takes index 0. A null
    // cancel with others "OK" puts OK at index 0.
    if (!cancelButtonTitle.isNull())
        buttons << cancelButtonTitle;
    buttons << otherButtonTitles;
    return new AlertView(Window::keyWindow(), title, message, delegate, buttons);
}

AlertView::AlertView(QWidget* parent, const QString& title, const QString& message, AlertViewDelegate* delegate,
    QStringList buttonTitles)
    : QDialog(parent)
    , mTitle(title)
    , mMessage(message)
    , mDelegate(delegate)
    , mButtonTitles(std::move(buttonTitles))
{
    setObjectName(QStringLiteral("alert"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::WindowModal);
    setWindowTitle(title.isEmpty() ? QStringLiteral("Tavik") : title);

    auto* layout = new QVBoxLayout(this);
    if (!title.isEmpty()) {
        auto* titleLabel = new QLabel(title, this);
        titleLabel->setObjectName(QStringLiteral("alertTitle"));
        QFont bold = titleLabel->font();
        bold.setBold(true);
        titleLabel->setFont(bold);
        titleLabel->setAlignment(Qt::AlignCenter);
        layout->addWidget(titleLabel);
    }
    auto* messageLabel = new QLabel(message, this);
    messageLabel->setObjectName(QStringLiteral("alertMessage"));
    messageLabel->setWordWrap(true);
    messageLabel->setTextFormat(Qt::PlainText);
    messageLabel->setAlignment(Qt::AlignCenter);
    layout->addWidget(messageLabel);

    auto* buttonRow = new QHBoxLayout;
    for (int i = 0; i < mButtonTitles.size(); ++i) {
        auto* button = new QPushButton(mButtonTitles.at(i), this);
        // No button becomes the dialog's default through focus.
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, [this, i] { clickButtonAtIndex(i); });
        buttonRow->addWidget(button);
    }
    layout->addLayout(buttonRow);
    setFixedWidth(280);
}

void AlertView::clickButtonAtIndex(int index)
{
    if (mAnswered)
        return;
    mAnswered = true;
    // Closed before the delegate runs, so an alert the delegate opens is not covered by this one.
    close();
    if (mDelegate)
        mDelegate->alertViewClickedButtonAtIndex(*this, index);
}

QList<AlertView*> AlertView::visibleAlerts()
{
    QList<AlertView*> alerts;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        // Answered alerts can still be top-level until deleted, so mAnswered filters them out.
        if (auto* alert = qobject_cast<AlertView*>(widget); alert && alert->isVisible() && !alert->mAnswered)
            alerts.append(alert);
    }
    return alerts;
}

}
