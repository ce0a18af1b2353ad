/*
 * Keeps one title for the normal state and one for the pressed state, and swaps the button text
 * between them as the pressed and released signals arrive. Setting the selected flag re-polishes
 * the widget so that a style sheet can restyle it.
 */
#include "platform/ui/Button.h"

#include <QStyle>

namespace platform {

Button::Button(QWidget* parent)
    : QPushButton(parent)
{
    connect(this, &QPushButton::pressed, this, [this] { showTitleFor(true); });
    connect(this, &QPushButton::released, this, [this] { showTitleFor(false); });
}

void Button::setTitle(const QString& title, State state)
{
    if (state == State::Normal) {
        mNormalTitle = title;
        mHasNormalTitle = true;
    } else {
        mHighlightedTitle = title;
        mHasHighlightedTitle = true;
    }
    // Shows the new title at once if it belongs to the state the button is in now.
    showTitleFor(isDown());
}

QString Button::title(State state) const
{
    // When no normal title has been set, the current text serves as the normal title. A
    // highlighted title that is missing also falls back to it.
    const QString normal = mHasNormalTitle ? mNormalTitle : text();
    if (state == State::Highlighted && mHasHighlightedTitle)
        return mHighlightedTitle;
    return normal;
}

void Button::setSelected(bool selected)
{
    if (mSelected == selected)
        return;
    mSelected = selected;
    // Unpolish followed by polish makes the style re-read the selected property, because style
    // sheet property selectors are only evaluated when the widget is polished.
    style()->unpolish(this);
    style()->polish(this);
    update();
}

void Button::showTitleFor(bool pressed)
{
    setText(title(pressed ? State::Highlighted : State::Normal));
}

}
