#pragma once

#include "platform/animation/PropertyAnimation.h"

#include <QVariant>

namespace platform {

// Takes its key path from one value to another, both absolute: numbers (held as float) or points
// (QPointF).
class BasicAnimation : public PropertyAnimation {
public:
    using PropertyAnimation::PropertyAnimation;

    const QVariant& fromValue() const { return mFromValue; }
    void setFromValue(QVariant value) { mFromValue = std::move(value); }
    const QVariant& toValue() const { return mToValue; }
    void setToValue(QVariant value) { mToValue = std::move(value); }

protected:
    void applyProgress(double progress, double activeDuration, LayerState& state) const override;

private:
    QVariant mFromValue;
    QVariant mToValue;
};

}
