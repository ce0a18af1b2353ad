/*
 * Sets the key path to a straight-line blend of the two values.
 */
#include "platform/animation/BasicAnimation.h"

#include "platform/animation/LayerState.h"

namespace platform {

namespace {

QVariant interpolate(const QVariant& from, const QVariant& to, double progress)
{
    // If either value is a point, both are read as points; otherwise both are read as floats, e.g.
    // 0 to 10 at progress 0.25 gives 2.5f.
    if (from.typeId() == QMetaType::QPointF || to.typeId() == QMetaType::QPointF) {
        const QPointF a = from.toPointF();
        return a + (to.toPointF() - a) * progress;
    }
    const float a = from.toFloat();
    return a + (to.toFloat() - a) * static_cast<float>(progress);
}

}

void BasicAnimation::applyProgress(double progress, double, LayerState& state) const
{
    state.setValueForKeyPath(keyPath(), interpolate(mFromValue, mToValue, progress));
}

}
