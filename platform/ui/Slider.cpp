/*
 * Keeps the float value as the source of truth and maps it onto integer knob positions 0 to
 * kSteps. placeKnob pushes the value to the knob while a guard flag is set, and the valueChanged
 * handler turns a knob move back into a value and signals the user only when that flag is clear.
 */
#include "platform/ui/Slider.h"

#include <algorithm>

namespace platform {

Slider::Slider(QWidget* parent)
    : QSlider(Qt::Horizontal, parent)
{
    QSlider::setRange(0, kSteps);
    connect(this, &QSlider::valueChanged, this, [this](int position) {
        // Set while placeKnob moves the knob, so setting from code neither overwrites mValue with
        // the rounded position nor emits.
        if (mPlacingKnob)
            return;
        mValue = mMinimum + (mMaximum - mMinimum) * float(position) / float(kSteps);
        emit valueChangedByUser();
    });
}

float Slider::clamped(float value) const
{
    // When the maximum is below the minimum, the range collapses to the minimum; this also keeps
    // std::clamp's bounds in order.
    return std::clamp(value, mMinimum, std::max(mMinimum, mMaximum));
}

void Slider::setValue(float value)
{
    mValue = clamped(value);
    placeKnob();
}

void Slider::setMinimumValue(float minimum)
{
    mMinimum = minimum;
    mValue = clamped(mValue);
    placeKnob();
}

void Slider::setMaximumValue(float maximum)
{
    mMaximum = maximum;
    mValue = clamped(mValue);
    placeKnob();
}

void Slider::slideTo(float value)
{
    setValue(value);
    emit valueChangedByUser();
}

void Slider::placeKnob()
{
    const float span = mMaximum - mMinimum;
    // Rounds to the nearest step: with range 0 to 2, value 0.5 gives 250.5 and so 250. An empty or
    // inverted range puts the knob at 0.
    const int position = span > 0 ? int((mValue - mMinimum) / span * float(kSteps) + 0.5f) : 0;
    mPlacingKnob = true;
    QSlider::setValue(position);
    mPlacingKnob = false;
}

}
