#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

namespace platform {

// While it lives, no input of any kind (mouse, keyboard, shortcuts, wheel, touch, drags) reaches
// `covered` or its children, apart from `cover` and its children: whatever covers a screen (a
// progress overlay, an action sheet, a modal screen sliding over it) shuts the screen off for the
// keyboard as much as for the mouse. The keyboard focus leaves the covered screen for the cover,
// is sent back to the cover whenever something moves it into the covered screen, and returns to
// where it was when the block ends.
class InputBlock : public QObject {
    Q_OBJECT

public:
    InputBlock(QWidget* covered, QWidget* cover);
    ~InputBlock() override;

    InputBlock(const InputBlock&) = delete;
    InputBlock& operator=(const InputBlock&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool isBlocked(const QWidget* widget) const;
    void keepFocusOut(QWidget* now);

    QPointer<QWidget> mCovered;
    QPointer<QWidget> mCover;
    QPointer<QWidget> mFocusBefore;
};

}
