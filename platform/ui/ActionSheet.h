#pragma once

#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <memory>

namespace platform {

class ActionSheet;
class InputBlock;

class ActionSheetDelegate {
public:
    virtual ~ActionSheetDelegate() = default;
    virtual void actionSheetClickedButtonAtIndex(ActionSheet& sheet, int buttonIndex) = 0;
};

// A choice of buttons that rises from the bottom of a view over a dimmed cover: the title, the
// destructive button (if any), the other buttons, then the cancel button last. A tap closes the
// sheet and hands the button's index to the delegate. Once shown, the sheet belongs to the view,
// and only the sheet takes input until it closes.
class ActionSheet : public QWidget {
    Q_OBJECT

public:
    // A sheet not yet on screen, owned by the window; an empty title leaves out that button.
    static ActionSheet* create(const QString& title, ActionSheetDelegate* delegate, const QString& cancelButtonTitle,
        const QString& destructiveButtonTitle, const QStringList& otherButtonTitles);
    ~ActionSheet() override;

    QString title() const { return mTitle; }
    QStringList buttonTitles() const { return mButtonTitles; }
    int cancelButtonIndex() const { return mCancelIndex; }
    int tag() const { return mTag; }
    void setTag(int tag) { mTag = tag; }

    void showInView(QWidget* view);
    // What a tap on the button does; an index out of range or a second tap does nothing.
    void clickButtonAtIndex(int index);

    // The sheet shown last that is still open, or null.
    static ActionSheet* visibleSheet();

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ActionSheet(const QString& title, ActionSheetDelegate* delegate, QStringList buttonTitles, int cancelIndex);

    QString mTitle;
    ActionSheetDelegate* mDelegate;
    QStringList mButtonTitles;
    int mCancelIndex { -1 };
    int mTag { 0 };
    bool mAnswered { false };
    std::unique_ptr<InputBlock> mInputBlock;
};

// The automation's `sheet BUTTON` step and the dump's "sheet" section (title, buttons).
void registerActionSheetScriptSteps();

}
