#pragma once

#include <QSlider>

namespace platform {

// A horizontal slider whose value, minimum and maximum are 32-bit floats. Setting the value in
// code sends no action; a drag does (`valueChangedByUser`).
class Slider : public QSlider {
    Q_OBJECT
    Q_PROPERTY(double minimumValue READ minimumValueAsDouble WRITE setMinimumValueFromDouble)
    Q_PROPERTY(double maximumValue READ maximumValueAsDouble WRITE setMaximumValueFromDouble)
    Q_PROPERTY(double floatValue READ floatValueAsDouble WRITE setFloatValueFromDouble)

public:
    explicit Slider(QWidget* parent = nullptr);

    float value() const { return mValue; }
    float minimumValue() const { return mMinimum; }
    float maximumValue() const { return mMaximum; }
    void setValue(float value);
    void setMinimumValue(float minimum);
    void setMaximumValue(float maximum);

    // What a drag to `value` does: clamps it, moves the knob and sends the action.
    void slideTo(float value);

signals:
    void valueChangedByUser();

private:
    static constexpr int kSteps = 1000;

    float clamped(float value) const;
    void placeKnob();
    double minimumValueAsDouble() const { return mMinimum; }
    double maximumValueAsDouble() const { return mMaximum; }
    double floatValueAsDouble() const { return mValue; }
    void setMinimumValueFromDouble(double v) { setMinimumValue(float(v)); }
    void setMaximumValueFromDouble(double v) { setMaximumValue(float(v)); }
    void setFloatValueFromDouble(double v) { setValue(float(v)); }

    float mMinimum { 0.0f };
    float mMaximum { 1.0f };
    float mValue { 0.0f };
    bool mPlacingKnob { false };
};

}
