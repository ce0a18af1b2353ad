#pragma once

#include <QPushButton>

namespace platform {

// A push button with a title for its normal and its highlighted (pressed) state and a selected
// state that only changes its look.
class Button : public QPushButton {
    Q_OBJECT
    Q_PROPERTY(bool selected READ isSelected WRITE setSelected)

public:
    enum class State { Normal, Highlighted };

    explicit Button(QWidget* parent = nullptr);

    void setTitle(const QString& title, State state);
    QString title(State state) const;

    void setSelected(bool selected);
    bool isSelected() const { return mSelected; }

private:
    void showTitleFor(bool pressed);

    QString mHighlightedTitle;
    bool mHasNormalTitle { false };
    bool mHasHighlightedTitle { false };
    QString mNormalTitle;
    bool mSelected { false };
};

}
