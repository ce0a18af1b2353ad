#pragma once

#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

class QLabel;

namespace platform {

// The sharers' small notice in the middle of the window ("Saving to Twitter", "Saved!"). It does
// not block: touches pass through it to the screen below.
class ActivityNotice : public QWidget {
    Q_OBJECT

public:
    // Shows `text` under a busy sign until another notice replaces it or dismiss() is called.
    static void showActivity(const QString& text);
    // Shows "✓" over `text`, then hides itself after 0.6 seconds.
    static void showCompleted(const QString& text);
    static void dismiss();

    // The notice on screen, or null.
    static ActivityNotice* current();
    QString text() const;
    bool isCompleted() const { return mCompleted; }

    ~ActivityNotice() override;

private:
    explicit ActivityNotice(QWidget* window);
    static ActivityNotice* ensure();
    void present(const QString& text, bool completed);
    void placeInWindow();

    QLabel* mSign;
    QLabel* mText;
    QTimer mHideTimer;
    bool mCompleted { false };
    bool mHoldsPendingWork { false };
};

}
